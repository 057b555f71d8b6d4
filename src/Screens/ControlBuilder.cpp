// The control factory of screens and dialogs.
#include "Screens/ControlBuilder.h"

#include <algorithm>
#include <vector>

#include "Avatar/AvatarView.h"
#include "Controls/ControlFactory.h"
#include "Input/InputManager.h"
#include "Screens/GameWidget.h"

namespace {

// The path holds the groups being expanded from the top control down to this one, so a hit there
// means the layout loops back on itself. The search stops at the first key match even then, and a
// later group with the same key is not tried.
const UiNode* FindChildGroup(const UiNode* layout, uint32_t key, const std::vector<const UiNode*>& path) {
  if (!layout || !layout->m_ppChildren) return nullptr;
  for (uint32_t i = 0; i < layout->m_nChildCount; ++i) {
    const UiNode* group = layout->m_ppChildren[i];
    if (!group || group->m_nKey != key) continue;
    // The first match; one already in use above this control gives no children.
    return std::find(path.begin(), path.end(), group) == path.end() ? group : nullptr;
  }
  return nullptr;
}

Control* Build(const ControlBuild& build, const ControlDef& definition, Control* parent,
               std::vector<const UiNode*>& path) {
  const uint32_t id = definition.id;
  Control* control = NewLayoutControl(id, build.dialog);
  if (!control) return nullptr;

  // Without a rectangle file, or without an input manager, the control starts with an empty
  // rectangle at 0,0.
  Rect rect = {0, 0, 0, 0};
  if (build.rects && g_pInputManager) g_pInputManager->GetRect(&rect, id);
  control->SetRect(rect);

  const UiNode* group = FindChildGroup(build.layout, id & CONTROL_GROUP_MASK, path);

  if (parent) {
    control->AttachToParent(parent);
    // The input manager tests the child where it is drawn.
    const uint32_t parentId = parent->GetGroupId();
    // The shift changes the input manager's table only; SetRect above was given the unshifted
    // values. With the parent at left 100, top 50, a hit rectangle of 5,5,25,15 becomes
    // 105,55,125,65.
    if (IsScrollBarId(parentId) || (build.dialog && IsImageControlId(parentId))) {
      Rect hit = {0, 0, 0, 0};
      const Rect& origin = parent->GetRect();
      if (g_pInputManager && g_pInputManager->GetRect(&hit, id))
        g_pInputManager->SetRect(hit.left + origin.left, hit.top + origin.top, hit.right + origin.left,
                                 hit.bottom + origin.top, id);
    }
  }

  control->SetOwner(build.owner);
  control->Init(id, reinterpret_cast<intptr_t>(&definition));

  Control** children = nullptr;
  if (group && group->m_nRecordCount > 0 && group->m_pRecords) {
    // The array starts as nulls, and a record whose kind makes no control leaves its slot null, so
    // slot i matches record i.
    children = new Control*[group->m_nRecordCount]();
    path.push_back(group);
    for (uint32_t i = 0; i < group->m_nRecordCount; ++i)
      children[i] = Build(build, group->m_pRecords[i], control, path);
    // Popping lets a sibling control use the same group; just nesting a group inside itself is
    // refused.
    path.pop_back();
  } else {
    // SetChildren then gets null for both the array and the group, so a group without records
    // counts as no group.
    group = nullptr;
  }
  control->SetChildren(children, group);
  return control;
}

}  // namespace

// The dialog refusal has to come before the fallback, because NewControl is not told whether a
// dialog is asking.
Control* NewLayoutControl(uint32_t id, bool dialog) {
  const uint32_t kind = ControlKind(id);
  if (kind == KIND_WIDGET) return NewGameWidget(id);
  if (kind == KIND_AVATAR) return new AvatarView();
  if (dialog && (kind == KIND_CHATLOG || kind == KIND_BALLOONS)) return nullptr;
  return NewControl(id);
}

Control* BuildControl(const ControlBuild& build, const ControlDef& definition, Control* parent) {
  std::vector<const UiNode*> path;
  return Build(build, definition, parent, path);
}
