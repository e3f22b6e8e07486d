#pragma once
// DataNode: a node of a named-node tree (a name, an optional value text and
// ordered children), read from the program's brace-structured data files.
//
// Each node owns its texts and everything below it; children stay in
// insertion order. Create nodes with DataTree::AddChild; remove them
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
  // Earliest child called `name` (nameless children match ""); null if there
  // is no match or name is null.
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
  // Empty for entries written without a value or with an empty one.
  String value;
  // Which file the node came from (root's source table index), -1 if unknown.
  std::int32_t source = -1;
  DataNode* previousSibling = nullptr;
};
