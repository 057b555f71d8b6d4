// ChartHost: the installed host of the chart loader.
#include "Game/ChartHost.h"

namespace {
ChartHost* g_pChartHost = nullptr;
}

ChartHost* GetChartHost() { return g_pChartHost; }
void SetChartHost(ChartHost* host) { g_pChartHost = host; }
