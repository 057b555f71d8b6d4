// InputManager: hands key events to every enabled object of the current layer and mouse events to
// the object under the cursor, the pressed object or the mouse owner.
#include "Input/InputManager.h"

#include "Platform/Text.h"
#include "Utility/AppServices.h"
#include "Utility/ArchiveAccess.h"
#include "Utility/ErrorBox.h"
#include "Utility/File.h"
#include "Utility/PackingFile.h"

// Once per frame the device's events are moved from two shared rings into the queues of single
// objects, and then the handlers of the current layer's objects with waiting events run, so
// queuing is finished before a handler starts. The current object, the rest target and the mouse
// owner are plain pointers kept between frames, so an object has to be unregistered by the time it
// is deleted. Hit testing ties objects to a rectangle table owned by the caller, through the low
// 12 bits of the object's id. Nothing is routed until Init has succeeded.
InputManager* g_pInputManager = nullptr;

namespace {

// An id of 0x1005 means rectangle 5 with sub-kind 0x1000; number 0 names no rectangle.
constexpr uint32_t kRectIndexMask = 0xFFF;  // the rectangle number in an object's id
constexpr uint32_t kSubKindMask = 0xF000;   // a control of a sub-kind (a scroll-bar thumb)
constexpr int32_t kRestValue = 500;         // the value of rest and end-of-rest events

void SetCursorType(int type) {
  if (AppServices* app = GetAppServices()) app->SetCursorType(type);
}

// A null object or one without a mouse queue drops the event, which lets callers pass m_pCurrent
// without checking it.
void PushMouse(ProcessObject* object, const InputEvent& event) {
  if (object != nullptr && object->GetMouseQueue() != nullptr) object->GetMouseQueue()->Push(event);
}

void PushLeave(ProcessObject* object) { PushMouse(object, InputEvent::Make(0, EVK_LEAVE, 0)); }

// The right and bottom edges are outside: a span from 10 to 20 holds 10 and 19 but not 20, so
// rectangles that touch never both claim a point.
bool Inside(const Rect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void ReportOpenFailure() { ReportError(1, plat::Lit("경고"), plat::Lit("파일 열기에 실패 하였습니다.")); }

}  // namespace

InputManager::InputManager() { g_pInputManager = this; }

InputManager::~InputManager() {
  Release();
  // The global is cleared only while it still names this manager, so one created later stays
  // registered.
  if (g_pInputManager == this) g_pInputManager = nullptr;
}

int InputManager::Init(uint32_t groupId, intptr_t arg) {
  ProcessObject::Init(groupId, arg);
  // Both rings must exist before the device is initialised, because it receives bare pointers to
  // them.
  m_pKeyRing = std::make_unique<LockedEventRing>(MANAGER_EVENT_RING_SIZE);
  m_pMouseRing = std::make_unique<EventRing>(MANAGER_EVENT_RING_SIZE);
  m_pInput = std::make_unique<Input>();
  if (!m_pInput->Init(m_pKeyRing.get(), m_pMouseRing.get(), &m_Cursor, reinterpret_cast<plat::WindowHandle>(arg))) {
    // Without a device, Process returns at once and GetMode gives 0.
    m_pInput.reset();
    return 0;
  }
  m_nLayer = INPUT_LAYER_SCREEN;
  // Installed last, so a failed Init leaves the registry as it was.
  SetInputRegistry(this);
  return 1;
}

int InputManager::Release() {
  if (GetInputRegistry() == this) SetInputRegistry(nullptr);
  m_pInput.reset();  // first: no keyboard item reaches the rings from now on
  m_SavedFlags.clear();
  m_bHaveSavedFlags = false;
  for (ObjectList& layer : m_Layers) {
    while (layer.GetCount() > 0) layer.PopFront();
  }
  m_pCurrent = m_pMouseOwner = m_pRestTarget = nullptr;
  m_bPressed = false;
  m_pRects = nullptr;
  m_nRects = 0;
  m_pKeyRing.reset();
  m_pMouseRing.reset();
  return 0;
}

// ---- layers ----

void InputManager::Register(ProcessObject* object) {
  // Both layers are checked, so an object stays in the layer it first joined even when the current
  // layer has changed since.
  if (object == nullptr || m_Layers[0].Contains(object) || m_Layers[1].Contains(object)) return;
  m_Layers[m_nLayer].Add(object);
  ++m_nChanges;
}

// Compares addresses only and never reads through the pointer. The pressed flag describes the
// current object, so the two are cleared together.
void InputManager::Forget(ProcessObject* object) {
  if (m_pCurrent == object) {
    m_pCurrent = nullptr;
    m_bPressed = false;
  }
  if (m_pRestTarget == object) m_pRestTarget = nullptr;
  if (m_pMouseOwner == object) m_pMouseOwner = nullptr;
  for (auto it = m_SavedFlags.begin(); it != m_SavedFlags.end(); ++it) {
    if (it->first == object) {
      m_SavedFlags.erase(it);
      break;
    }
  }
}

void InputManager::Unregister(ProcessObject* object) {
  if (object == nullptr) return;
  for (ObjectList& layer : m_Layers) {
    if (layer.Contains(object)) {
      layer.Remove(object);
      break;
    }
  }
  // Runs even when neither layer held the object, since SetMouseOwner accepts objects that were
  // never registered.
  Forget(object);
  // The new count makes a walk in progress check its remaining nodes against the list again.
  ++m_nChanges;
}

void InputManager::SetLayer(int index) {
  // Every value other than the dialog layer selects the screen layer, which keeps m_nLayer a valid
  // index into m_Layers.
  m_nLayer = index == INPUT_LAYER_DIALOG ? INPUT_LAYER_DIALOG : INPUT_LAYER_SCREEN;
}

void InputManager::DisableLayerObjects() {
  ObjectList& layer = m_Layers[m_nLayer];
  for (ProcessObject* o = layer.GetFirstObject(); o != nullptr; o = ObjectList::GetNextObject(o)) {
    // An object saved by an earlier call keeps its first saved flag (it is disabled by now).
    bool saved = false;
    for (const auto& entry : m_SavedFlags) saved = saved || entry.first == o;
    if (!saved) m_SavedFlags.emplace_back(o, o->GetEnabled());
    o->SetEnabled(0);
  }
  m_bHaveSavedFlags = true;
}

// The layer that was disabled must be current again at this point: objects of another layer find
// no entry, and the saved flags are discarded at the end either way. Objects registered since the
// disabling keep their own flag.
void InputManager::RestoreLayerObjects() {
  if (!m_bHaveSavedFlags) return;
  ObjectList& layer = m_Layers[m_nLayer];
  for (ProcessObject* o = layer.GetFirstObject(); o != nullptr; o = ObjectList::GetNextObject(o)) {
    for (const auto& entry : m_SavedFlags) {
      if (entry.first == o) {
        o->SetEnabled(entry.second);
        break;
      }
    }
  }
  m_SavedFlags.clear();
  m_bHaveSavedFlags = false;
}

template <class F>
void InputManager::ForEachObject(int layer, F&& f) {
  ObjectList& list = m_Layers[layer];
  // Nodes are kept as ListNode pointers, taken while the objects live: after a change only these
  // pointers are compared until the object is known to be still in the layer.
  std::vector<const ListNode*> nodes;
  nodes.reserve(static_cast<size_t>(list.GetCount()));
  for (const ListNode* n = list.GetFirst(); n != nullptr; n = n->m_pNext) nodes.push_back(n);
  const uint32_t changes = m_nChanges;
  for (const ListNode* node : nodes) {
    if (m_nChanges != changes && !list.Contains(node)) continue;
    // The downcast holds because Register, the way into a layer, accepts only ProcessObject
    // pointers.
    f(static_cast<ProcessObject*>(const_cast<ListNode*>(node)), node, list);
  }
}

void InputManager::ResetQueues() {
  m_pRects = nullptr;
  m_nRects = 0;
  m_pCurrent = nullptr;
  m_bPressed = false;
  m_pMouseOwner = nullptr;
  if (ProcessObject* rest = m_pRestTarget) {
    // Cleared before the handler runs, so that a handler that leads back here does not end the
    // same rest twice.
    m_pRestTarget = nullptr;
    if (rest->GetMouseQueue() != nullptr) {
      PushMouse(rest, InputEvent::Make(0, EVK_MOVE, kRestValue));
      rest->OnMouse(m_Cursor.x, m_Cursor.y);
    }
  }
  // The mode goes first, so the clears below also discard what was queued under the old mode.
  if (m_pInput) m_pInput->SetMode(0);
  if (m_pKeyRing) m_pKeyRing->Clear();
  if (m_pMouseRing) m_pMouseRing->Clear();
}

// ---- the frame ----

int InputManager::Process() {
  if (!m_pInput) return 0;
  m_pInput->Poll();
  RouteKeyboard();
  RouteMouse();
  const uint32_t changes = m_nChanges;
  // The layer index is passed by value, so a handler that calls SetLayer does not redirect this
  // walk; the other layer gets its turn in the next frame.
  ForEachObject(m_nLayer, [&](ProcessObject* o, const ListNode* node, const ObjectList& list) {
    if (o->WantsKeyboard() && o->GetKeyboardQueue() != nullptr && !o->GetKeyboardQueue()->IsEmpty()) {
      o->OnKeyboard();
      // The handler may have removed or deleted the object (or others).
      if (m_nChanges != changes && !list.Contains(node)) return;
    }
    if (o->WantsMouse() && o->GetMouseQueue() != nullptr && !o->GetMouseQueue()->IsEmpty()) {
      o->OnMouse(m_Cursor.x, m_Cursor.y);
    }
  });
  return 0;
}

void InputManager::RouteKeyboard() {
  if (!m_pKeyRing) return;
  // The count is fixed up front because the keyboard reader may add events from another thread
  // meanwhile; those wait for the next frame.
  int32_t n = m_pKeyRing->Count();
  InputEvent event;
  const ObjectList& layer = m_Layers[m_nLayer];
  while (n-- > 0 && m_pKeyRing->Pop(event)) {
    for (ProcessObject* o = layer.GetFirstObject(); o != nullptr; o = ObjectList::GetNextObject(o)) {
      // Each eligible object gets its own copy. An event that finds no eligible object is already
      // popped and is lost.
      if (o->GetEnabled() && o->WantsKeyboard() && o->GetKeyboardQueue() != nullptr) o->GetKeyboardQueue()->Push(event);
    }
  }
}

ProcessObject* InputManager::HitTest() const {
  if (m_pRects == nullptr) return nullptr;
  const ObjectList& layer = m_Layers[m_nLayer];
  for (uint32_t i = 1; i <= m_nRects; ++i) {
    if (!Inside(m_pRects[i - 1], m_Cursor.x, m_Cursor.y)) continue;
    // Only the first object with this rectangle number counts.
    ProcessObject* o = layer.GetFirstObject();
    while (o != nullptr && (o->GetGroupId() & kRectIndexMask) != i) o = ObjectList::GetNextObject(o);
    // Lower rectangle numbers win where rectangles overlap, but an object that cannot take the
    // mouse lets the search go on. With the cursor in rectangles 3 and 7 and object 3 disabled,
    // object 7 is hit.
    if (o != nullptr && o->GetEnabled() && o->WantsMouse() && o->GetMouseQueue() != nullptr) return o;
  }
  return nullptr;
}

void InputManager::RouteMouse() {
  if (!m_pMouseRing) return;
  const int32_t n = m_pMouseRing->GetCount();
  if (n == 0) return;
  // With an owner set, events pass through unchanged, and the current object, pressed flag and
  // rest target stay as they were.
  if (m_pMouseOwner != nullptr) {
    InputEvent event;
    for (int32_t i = 0; i < n && m_pMouseRing->Pop(event); ++i) PushMouse(m_pMouseOwner, event);
    return;
  }
  // One hit test at the present cursor position serves the whole batch, so all n events are judged
  // against the same target.
  if (ProcessObject* target = HitTest()) {
    DeliverToTarget(target, n);
  } else {
    DeliverWithoutTarget(n);
  }
}

void InputManager::DeliverToTarget(ProcessObject* target, int n) {
  InputEvent event;
  for (int i = 0; i < n && m_pMouseRing->Pop(event); ++i) {
    switch (event.GetKind()) {
      case EVK_DOWN:
        SetCursorType(2);
        m_bPressed = true;
        m_pCurrent = target;
        PushMouse(target, event);
        break;
      case EVK_DBLCLICK:
        PushMouse(target, event);
        break;
      case EVK_UP:
        SetCursorType(1);
        // Press on A, drag to B and release: moves with the button held are ignored, so A is still
        // current here. A gets the release and a leave, and B gets nothing.
        if (target == m_pCurrent) {
          PushMouse(target, event);
        } else if (m_pCurrent != nullptr) {  // released away from the pressed object: it hears of it
          PushMouse(m_pCurrent, event);
          PushLeave(m_pCurrent);
        }
        // With no current object, the next plain move over the target sends it a fresh enter
        // event.
        m_pCurrent = nullptr;
        m_bPressed = false;
        break;
      case EVK_REST:
        if (event.GetValue() == kRestValue) {
          m_pRestTarget = target;
          if (target->WantsMouse()) PushMouse(target, event);
        }
        break;
      case EVK_MOVE:
        // The end of a rest goes to the object that got the rest, even if the cursor is now over
        // another one. It uses up this move, so an enter for the new target waits for the next
        // move.
        if (event.GetValue() == kRestValue && m_pRestTarget != nullptr && m_pRestTarget->WantsMouse()) {
          PushMouse(m_pRestTarget, event);
          m_pRestTarget = nullptr;
        } else if (event.GetKey() != 0) {
          // a move with the button held: nothing
        } else if (target != m_pCurrent) {
          PushLeave(m_pCurrent);
          m_pCurrent = target;
          // The target receives an enter in place of the move; further plain moves over the same
          // object are not passed on.
          event.SetKind(EVK_ENTER);
          PushMouse(target, event);
        }
        break;
      default:
        break;
    }
  }
}

void InputManager::DeliverWithoutTarget(int n) {
  InputEvent event;
  for (int i = 0; i < n && m_pMouseRing->Pop(event); ++i) {
    // Events are still popped when no object is current, so they do not linger in the ring.
    if (m_pCurrent == nullptr) continue;
    if (event.GetKind() == EVK_UP && m_bPressed) {
      SetCursorType(1);
      PushMouse(m_pCurrent, event);
      PushLeave(m_pCurrent);
      m_pCurrent = nullptr;
      m_bPressed = false;
    } else if (event.GetKind() == EVK_MOVE) {
      // A thumb being dragged off its track keeps the mouse.
      if (m_bPressed && (m_pCurrent->GetGroupId() & kSubKindMask) != 0) continue;
      // Moving off an ordinary control ends its press: it gets a leave, and a later release over
      // empty space finds no current object and is dropped.
      SetCursorType(1);
      PushLeave(m_pCurrent);
      m_pCurrent = nullptr;
      m_bPressed = false;
    }
  }
}

// ---- mouse owner, cursor, rectangles ----

int InputManager::SetMouseOwner(ProcessObject* object) {
  m_pMouseOwner = object;
  return 1;
}

CursorPos InputManager::GetMousePos(int* x, int* y) const {
  if (x != nullptr && y != nullptr) {
    *x = m_Cursor.x;
    *y = m_Cursor.y;
  }
  return m_Cursor;
}

void InputManager::SetMousePos(int x, int y) {
  m_Cursor.x = x;
  m_Cursor.y = y;
  // The position is stored before the walk, so tracking objects that ask for it see the new one.
  // No mouse event is queued.
  ForEachObject(m_nLayer, [](ProcessObject* o, const ListNode*, const ObjectList&) {
    if (o->GetMouseTracking()) o->Process();
  });
}

int InputManager::LoadRects(int archive, const char* name, std::vector<Rect>& table) {
  ArchiveAccess* archives = GetArchiveAccess();
  PackEntry entry = {};
  File file;
  // The order of the tests matters: the lookup fills in the entry whose offset the seek then uses.
  if (archives == nullptr || name == nullptr || !archives->FindArchiveEntry(archive, name, &entry) ||
      !archives->SeekArchiveEntry(archive, file, entry.offset)) {
    ReportOpenFailure();
    return 0;
  }
  switch (HitRectFile::Read(file, entry.size, table)) {
    case HitRectFile::kLoaded:
      break;
    case HitRectFile::kNoTable:
      return 0;
    case HitRectFile::kRefused:
    default:
      // Cut short, or more rectangles than the entry holds: nothing is used.
      ReportOpenFailure();
      return 0;
  }
  // Reached only on success, so after a failure the previous table stays current. The pointer
  // leads into the vector's own storage; an empty table becomes null, and every lookup then fails.
  m_pRects = table.empty() ? nullptr : table.data();
  m_nRects = static_cast<uint16_t>(table.size());
  return 1;
}

int InputManager::GetRect(Rect* out, uint32_t id) const {
  // Sub-kind bits are dropped and counting starts at 1: id 0x2003 gives index 3, which is element
  // 2.
  const uint32_t index = id & kRectIndexMask;
  const bool valid = m_pRects != nullptr && index >= 1 && index <= m_nRects;
  if (out != nullptr) *out = valid ? m_pRects[index - 1] : Rect{0, 0, 0, 0};
  return valid ? 1 : 0;
}

int InputManager::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t id) {
  const uint32_t index = id & kRectIndexMask;
  if (m_pRects == nullptr || index < 1 || index > m_nRects) return 0;
  // Writes into the caller's own table, so the change lasts as long as that table does.
  m_pRects[index - 1] = {left, top, right, bottom};
  return 1;
}

Rect* InputManager::GetRectTable(uint16_t* count) const {
  if (count != nullptr) *count = m_nRects;
  return m_pRects;
}

void InputManager::SetRectTable(Rect* table, uint16_t count) {
  m_pRects = table;
  // A null table forces the count to 0, so the pair never promises rectangles that are not there.
  m_nRects = table != nullptr ? count : 0;
}

// ---- device ----

void InputManager::OnDoubleClick(int x, int y) {
  if (m_pInput && m_pMouseRing && (m_pInput->GetMode() & INPUT_MODE_DBLCLICK)) {
    // The event goes through the ring, so it is routed in order with the other mouse events at the
    // next Process.
    m_pMouseRing->Push(InputEvent::Make(IK_MOUSE_LEFT, EVK_DBLCLICK, 0));
  }
}

void InputManager::SetMode(uint32_t mode) {
  if (m_pInput) m_pInput->SetMode(mode);
}

uint32_t InputManager::GetMode() const { return m_pInput ? m_pInput->GetMode() : 0; }

int InputManager::SaveLaneKeys(const int32_t* keys) { return m_pInput ? m_pInput->SaveKeyConfig(keys) : 0; }

void InputManager::GetLaneKeys(int32_t keys[INPUT_LANE_COUNT]) const {
  if (m_pInput) {
    m_pInput->GetLaneKeys(keys);
  } else {
    // Without a device the caller still gets seven usable codes; the array must have room for all
    // of them.
    for (int lane = 0; lane < INPUT_LANE_COUNT; ++lane) keys[lane] = Input::kDefaultLaneKeys[lane];
  }
}
