// Fixture: a library that only Mid links, privately.
#pragma once
