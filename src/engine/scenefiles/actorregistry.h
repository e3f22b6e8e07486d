#pragma once
// The engine-wide registry of actors and responses that scene instances name
// (ACTOR, RESPONSE) and that collision events are dispatched to. The game
// registers its callbacks here (race control: the actor "VEHICLE", the
// responses "TIMING" and "PITSTOP").
#include <cstdint>

struct CollisionContact;

using ActorCallback = void (*)(CollisionContact& event);

struct Actor {
  char name[32] = {};
  ActorCallback callback = nullptr;
  void* context = nullptr;
};

struct Response {
  char name[20] = {};
  ActorCallback callback = nullptr;
  void* context = nullptr;
};

struct ActorResponsePair {
  Actor* actor = nullptr;
  Response* response = nullptr;
};

// 0; -1 with "Actor %s already exsits" when the name is taken.
int RegisterActor(const char* name, ActorCallback callback, void* context);
// 0; -1 with "Response %s already exsits" when the name is taken.
int RegisterResponse(const char* name, ActorCallback callback, void* context);
// Names compare without regard to case; null when none.
Actor* FindActor(const char* name);
Response* FindResponse(const char* name);
// Removes every actor and response (the scenes naming them must be gone).
void ClearActorRegistry();
// Delivers a contact: first the struck instance's responses registered for
// the striking instance's actor (those with a callback, each with its own
// context), then the striking actor's own callback.
void DispatchActorEvent(CollisionContact& event);
