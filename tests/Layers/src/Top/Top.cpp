// Fixture: Base through Mid is allowed; Mid's private library, a climb and a missing header are not.
#include "../Base/Base.h"
#include "Base/Base.h"
#include "Hidden/Hidden.h"
#include "Mid/Missing.h"
#include "Top/Top.h"
