/*
 * Adds, removes and clears nodes that carry untyped payloads, each with a flag telling whether the
 * list deletes its payload. The caller passes in the deleting function, since a void pointer does
 * not know its type.
 */
#include "foundation/containers/cursorlist.h"

bool CursorListCore::AddPayload(void* payload, bool ownsPayload) {
  if (payload == nullptr) return false;
  Node* node = new Node;
  node->payload = payload;
  node->ownsPayload = ownsPayload;
  // The old tail has to be taken before AppendLink() adds the new node.
  node->previous = static_cast<Node*>(tail_);
  AppendLink(node);
  return true;
}

bool CursorListCore::RemovePayload(void* payload, bool allowDelete, DeletePayload deletePayload) {
  if (payload == nullptr) return false;
  Link* previous = nullptr;
  Node* node = static_cast<Node*>(FindLink(payload, &previous));
  if (node == nullptr) return false;
  if (node->next != nullptr) static_cast<Node*>(node->next)->previous = node->previous;
  UnlinkLink(node, previous);
  // The list is consistent again before the payload goes, so a payload whose
  // destruction looks at the list finds it whole.
  if (!allowDelete) node->ownsPayload = false;
  if (node->ownsPayload) deletePayload(node->payload);
  delete node;
  return true;
}

void CursorListCore::ClearAll(DeletePayload deletePayload) {
  Link* link = DetachChain();
  while (link != nullptr) {
    Node* node = static_cast<Node*>(link);
    // The next link is read now because the node is deleted below.
    link = link->next;
    if (node->ownsPayload) deletePayload(node->payload);
    delete node;
  }
}

void* CursorListCore::SetCursorAtIndex(std::int32_t n) {
  // The earlier cursor position is given up whatever LinkAt() returns.
  cursor_ = LinkAt(n);
  return CurrentPayload();
}
