#pragma once
// DataNode: a node of a named-node tree (a name, an optional value text and
// ordered children), read from the program's brace-structured data files.
//
// A node owns its whole subtree and its texts; children keep the order in
// which they were added. Nodes are made by DataTree::AddChild and taken out
// with Unlink or DeleteChildren. Names compare without regard to case.
#include <cstdint>

#include "foundation/text/string.h"

class DataNode {
 public:
  // An empty node under parent (no link is made), with the parent's source.
  explicit DataNode(DataNode* parent = nullptr);
  // Deletes the subtree, however deep, without recursion.
  ~DataNode();
  DataNode(const DataNode&) = delete;
  DataNode& operator=(const DataNode&) = delete;

  const char* Name() const { return name.Text(); }
  std::int32_t ChildCount() const;
  // Child n from 0 (n <= 0 gives the first); null past the end.
  DataNode* GetChild(std::int32_t n) const;
  // The first child named `name` (a child without a name counts as ""); null
  // for a null name or when there is none.
  DataNode* FindChild(const char* name) const;
  // The value of FindChild(name): "" when it has none, null without the child.
  const char* GetValue(const char* name) const;

  // Appends child (made with this node as its parent) as the last child.
  void AppendChild(DataNode* child);
  // Takes node out of its parent's children and deletes it with its subtree.
  // Nothing happens for a null node or one without a parent (a root).
  static void Unlink(DataNode* node);
  // Deletes every child with its subtree.
  void DeleteChildren();

  DataNode* parent = nullptr;
  DataNode* nextSibling = nullptr;
  DataNode* firstChild = nullptr;
  String name;
  // No text when the entry had no value (or an empty one).
  String value;
  // Index into the root's source table; -1 for none.
  std::int32_t source = -1;
  DataNode* previousSibling = nullptr;
};
