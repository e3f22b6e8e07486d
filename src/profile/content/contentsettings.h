#pragma once
// The player's content choices that the content lists read and write are the
// player file's own items: "Season", "Scene File", "Scene Description", "AI
// Database File", "Vehicle File", "Team" and "Player Livery". The program
// registers its player file at start-up (SetContentSettings, done by
// WireProfileModules); until one is registered, the items of a spare record
// stand in, with the defaults of a program that has no player file.
class PlayerFileItems;

// The registered player file's items; the spare ones when none is registered.
PlayerFileItems& contentSettings();
// Registers the items (null: back to the spare ones); the caller keeps them
// alive.
void SetContentSettings(PlayerFileItems* items);
