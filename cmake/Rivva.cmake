# Build helpers shared by every folder of the project.

set(RIVVA_WARNINGS -Wall -Wextra -Wno-unused-parameter)

if(RIVVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(RIVVA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(RIVVA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "RIVVA_FUZZ needs clang")
  endif()
  # Coverage for libFuzzer everywhere; only the fuzz programs link the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# rivva_library(NAME DIR [DEPS ...]): one static library from every source of a folder.
function(rivva_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "/${ex}$")
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_compile_options(${name} PRIVATE ${RIVVA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# rivva_test(NAME SOURCES ... DEPS ... [THREADED]): a GoogleTest program registered with ctest.
# Threaded tests are also built in the ThreadSanitizer configuration; the others only in the normal one.
set_property(GLOBAL PROPERTY RIVVA_TSAN_TESTS "")
function(rivva_test name)
  cmake_parse_arguments(ARG "THREADED" "" "SOURCES;DEPS" ${ARGN})
  if((RIVVA_TSAN AND NOT ARG_THREADED) OR NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/TestSupport/TestEnvironment.cpp)
  target_compile_options(${name} PRIVATE ${RIVVA_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  include(GoogleTest)
  # The environment of a test program is set up by TestEnvironment.cpp inside it.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  if(RIVVA_TSAN)
    set_property(GLOBAL APPEND PROPERTY RIVVA_TSAN_TESTS ${name})
  endif()
endfunction()

# rivva_fuzz(NAME SOURCE DEPS ...): a libFuzzer program and a short bounded run of it under ctest.
function(rivva_fuzz name source)
  if(NOT RIVVA_FUZZ)
    return()
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
  if(NOT DEFINED RIVVA_FUZZ_SECONDS)
    set(RIVVA_FUZZ_SECONDS 20)
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy RIVVA_TEST=1 RIVVA_SETTINGS_DIR=${CMAKE_CURRENT_BINARY_DIR}/${name}-settings
            sh -c "mkdir -p '${corpus}' && exec \"$0\" -max_total_time=${RIVVA_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}- '${corpus}'" $<TARGET_FILE:${name}>)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
