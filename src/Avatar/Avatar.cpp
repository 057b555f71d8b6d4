// The avatar library's static objects, defined in one place so that they are made in this order
// and destroyed in the reverse one: the bag gives its sprite holds back to a live item manager.
#include "Avatar/Inventory.h"
#include "Avatar/ItemMgr.h"

ItemMgr g_ItemMgr;
Inventory g_Inventory;
