// Fixture: the top library.
#pragma once
