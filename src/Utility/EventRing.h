// The two queues built on DL_CQueue: the event ring of input events and the text-line queue.
#pragma once

#include <cstdint>

#include "Utility/DL_CQueue.h"
#include "Utility/InputEvent.h"
#include "Utility/ShortString.h"

using EventRing = DL_CQueue<InputEvent>;
// Each queued line is the queue's own copy of the text (long heap texts included).
using TextLineQueue = DL_CQueue<ShortString>;

constexpr int32_t OBJECT_EVENT_RING_SIZE = 20;    // the ring of each ProcessObject
constexpr int32_t MANAGER_EVENT_RING_SIZE = 100;  // the input manager's own keyboard and mouse rings
