// The launcher's update files: files waiting in "Temp" and update archives waiting in "Image\Temp".
#pragma once

#include <string>

// Most update archives taken from "Image\Temp" in one start; the rest wait for the next start.
constexpr int kMaxUpdateNames = 1000;
// Bytes of one name slot in the update table; longer names are left for the launcher to clear.
constexpr int kUpdateNameStride = 260;

// Moves every file of the "Temp" folder over the file of that name in the current folder (its
// attributes cleared and the old copy deleted first). Each move records exit reason 1 through the
// application's services. Then tries to remove "Temp". Returns 1 when there is no "Temp" folder,
// otherwise 1 only when removeFlag is set and "Temp" could be removed.
int ApplyTempFolder(int removeFlag);

// Applies the update files of "Image\Temp" in ascending name order: "KXNList.dat" replaces the
// installed catalogue, an update whose target exists in "Image" is merged into it and deleted,
// any other is moved into "Image" under its target name. An update whose merge did not complete
// stays, and so do the later updates of the same target, so that the next start applies them in
// their order. Removes "Image\Temp" when it is empty. First of all, a merge copy left in "Image"
// beside its archive by a merge that never ended is removed.
void UpdateImageFolder();

// What MergeArchive did.
constexpr int kMergeDone = 1;           // the installed archive was replaced by the merged one
constexpr int kMergeRefused = 0;        // the update cannot be merged: missing, damaged or too large
constexpr int kMergeNotCompleted = -1;  // the merged copy could not be written or put in place

// Merges the entries of the update archive at patchPath into the archive at installedPath. The
// merge is written into "<installedPath>.merge" and replaces the installed archive only when it
// is complete, so a damaged patch or a failed write leaves the installed archive as it was and
// leaves no copy behind. Returns one of the results above.
int MergeArchive(const char* patchPath, const char* installedPath);

// The installed file an update file of this name is applied to: "Interface1_0203.vqi" gives
// "Interface1.vqi"; a name whose first underscore or first dot is its second character, or that
// lacks either, is its own target; a name that starts with an underscore gives "." + extension.
std::string UpdateTargetName(const char* name);
