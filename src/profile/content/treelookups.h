#pragma once
// Finding named entries across the mod's data trees, most specific first:
// season race before season before mod.
class DataNode;

// Searches first, second and third (skipping null ones), then the global data
// tree if useGlobal, for a child called `name` (case-insensitive); returns
// the earliest hit or null.
DataNode* FindNodeInTrees(const char* name, const DataNode* first, const DataNode* second, const DataNode* third,
                          bool useGlobal);

// The global data tree's top-level "Season" entry whose value equals the
// current season's name (the player file's "Season", cut at its last "."),
// case ignored; null when there is none or no season is chosen.
DataNode* FindCurrentSeason();

// FindNodeInTrees with the current season race, the current season and the
// global data tree.
DataNode* FindNamedNode(const char* name);
