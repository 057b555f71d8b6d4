# The include check over the fixture tree, which holds one fault of each kind next to includes
# that are allowed: the check must fail and name exactly these faults.
execute_process(COMMAND ${CMAKE_COMMAND} -DLAYERS=${FIXTURE}/layers.cmake -DFIXTURE=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faults:\n${output}")
endif()
string(REGEX MATCHALL "(src|app)/[^\n]+" found "${output}")
set(expected
    "src/Base/Base.h: \"Top/Top.h\" is a header of Top, which Base does not depend on"
    "src/Base/Base.cpp: <unistd.h> is a system header; only Platform includes those"
    "src/Mid/Mid.h: \"Hidden/Hidden.h\" is a header of Hidden, which Mid links privately: its headers cannot include it"
    "src/Top/Top.cpp: \"../Base/Base.h\" climbs out of its folder"
    "src/Top/Top.cpp: \"Hidden/Hidden.h\" is a header of Hidden, which Top does not depend on"
    "src/Top/Top.cpp: \"Mid/Missing.h\" is not a header of Mid"
    "app/Local.h: \"Hidden/Hidden.h\" is a header of Hidden, which App does not depend on")
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  string(REPLACE ";" "\n" found "${found}")
  string(REPLACE ";" "\n" expected "${expected}")
  message(FATAL_ERROR "the check found:\n${found}\nexpected:\n${expected}")
endif()
