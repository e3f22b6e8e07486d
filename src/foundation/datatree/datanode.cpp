/*
 * Links, searches and takes apart a tree whose nodes point to their parent, first child and both
 * siblings. With no pointer to the last child, appending walks the sibling chain, so its cost
 * grows with the number of children. The destructor and DeleteChildren call each other, but
 * DeleteChildren empties a node's child pointer before deleting that node, which keeps the
 * exchange one level deep.
 */
#include "foundation/datatree/datanode.h"

#include "foundation/text/textutil.h"

DataNode::DataNode(DataNode* parent) : parent(parent), source(parent != nullptr ? parent->source : -1) {}

DataNode::~DataNode() { DeleteChildren(); }

std::int32_t DataNode::ChildCount() const {
  std::int32_t count = 0;
  for (const DataNode* child = firstChild; child != nullptr; child = child->nextSibling) ++count;
  return count;
}

DataNode* DataNode::GetChild(std::int32_t n) const {
  DataNode* child = firstChild;
  for (; child != nullptr && n > 0; --n) child = child->nextSibling;
  return child;
}

DataNode* DataNode::FindChild(const char* wanted) const {
  if (wanted == nullptr) return nullptr;
  for (DataNode* child = firstChild; child != nullptr; child = child->nextSibling) {
    if (StrIEqual(child->name.Text(), wanted)) return child;
  }
  return nullptr;
}

const char* DataNode::GetValue(const char* wanted) const {
  const DataNode* child = FindChild(wanted);
  return child != nullptr ? child->value.Text() : nullptr;
}

void DataNode::AppendChild(DataNode* child) {
  child->parent = this;
  child->nextSibling = nullptr;
  child->previousSibling = nullptr;
  if (firstChild == nullptr) {
    firstChild = child;
    return;
  }
  DataNode* last = firstChild;
  while (last->nextSibling != nullptr) last = last->nextSibling;
  last->nextSibling = child;
  child->previousSibling = last;
}

void DataNode::Unlink(DataNode* node) {
  if (node == nullptr || node->parent == nullptr) return;
  if (node->previousSibling != nullptr) {
    node->previousSibling->nextSibling = node->nextSibling;
  } else if (node->parent->firstChild == node) {
    // A node that has a parent but was never appended fails both tests, so the parent's children
    // stay as they are.
    node->parent->firstChild = node->nextSibling;
  }
  if (node->nextSibling != nullptr) node->nextSibling->previousSibling = node->previousSibling;
  delete node;
}

void DataNode::DeleteChildren() {
  // Each node's children are spliced in front of the nodes still pending, so
  // a deep tree is taken apart without deep recursion.
  DataNode* pending = firstChild;
  firstChild = nullptr;
  while (pending != nullptr) {
    DataNode* node = pending;
    pending = node->nextSibling;
    if (DataNode* child = node->firstChild) {
      DataNode* last = child;
      while (last->nextSibling != nullptr) last = last->nextSibling;
      // With B pending and node A holding A1 and A2, the chain becomes A1, A2, B. The
      // previousSibling pointers are not updated, since these nodes are deleted directly and not
      // through Unlink.
      last->nextSibling = pending;
      pending = child;
      node->firstChild = nullptr;
    }
    delete node;
  }
}
