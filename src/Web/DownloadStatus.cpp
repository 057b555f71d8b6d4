// The download status's global pointer.
#include "Web/DownloadStatus.h"

DownloadStatus* g_pDownloadStatus = nullptr;
