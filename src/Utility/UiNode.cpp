// UiNode: freeing a layout tree.
#include "Utility/UiNode.h"

// Frees a group's records and its child groups depth first, leaving the node empty so that a
// repeated call finds nothing.
UiNode::~UiNode() { DestroyTree(); }

void UiNode::DestroyTree() {
  delete[] m_pRecords;
  m_pRecords = nullptr;
  m_nRecordCount = 0;
  if (m_ppChildren != nullptr) {
    for (uint32_t i = 0; i < m_nChildCount; ++i) {
      if (m_ppChildren[i] == nullptr) continue;
      m_ppChildren[i]->DestroyTree();
      // The child's destructor calls DestroyTree again, on an already emptied node.
      delete m_ppChildren[i];
      m_ppChildren[i] = nullptr;
    }
    delete[] m_ppChildren;
    m_ppChildren = nullptr;
  }
  m_nChildCount = 0;
}
