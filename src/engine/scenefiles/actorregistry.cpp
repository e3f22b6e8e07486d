/*
 * Keeps the actors and responses known to the process in one registry and hands collision contacts
 * to their callbacks. The two kinds are stored and looked up alike, and names must be registered
 * before a scene that uses them is loaded. A contact is matched by actor pointer through the pairs
 * held by the struck instance, so dispatch compares no names.
 */
#include "engine/scenefiles/actorregistry.h"

#include <memory>
#include <vector>

#include "engine/boundedname.h"
#include "engine/collision/collisionpoints.h"
#include "engine/instances/instance.h"
#include "foundation/text/lasterror.h"

namespace {

struct Registry {
  // Held by unique_ptr so that an Actor or Response keeps its address while the vectors grow;
  // instances and pairs point at them.
  std::vector<std::unique_ptr<Actor>> actors;
  std::vector<std::unique_ptr<Response>> responses;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

template <typename T>
T* FindNamed(const std::vector<std::unique_ptr<T>>& list, const char* name) {
  if (name == nullptr) return nullptr;
  for (const auto& item : list)
    if (StrIEqual(item->name, name)) return item.get();
  return nullptr;
}

}  // namespace

int RegisterActor(const char* name, ActorCallback callback, void* context) {
  if (FindActor(name) != nullptr) {
    SetError(kEngineError, "Actor %s already exsits", name);
    return -1;
  }
  auto actor = std::make_unique<Actor>();
  CopyBoundedName(actor->name, name);
  actor->callback = callback;
  actor->context = context;
  TheRegistry().actors.push_back(std::move(actor));
  return 0;
}

int RegisterResponse(const char* name, ActorCallback callback, void* context) {
  if (FindResponse(name) != nullptr) {
    SetError(kEngineError, "Response %s already exsits", name);
    return -1;
  }
  auto response = std::make_unique<Response>();
  CopyBoundedName(response->name, name);
  response->callback = callback;
  response->context = context;
  TheRegistry().responses.push_back(std::move(response));
  return 0;
}

Actor* FindActor(const char* name) { return FindNamed(TheRegistry().actors, name); }
Response* FindResponse(const char* name) { return FindNamed(TheRegistry().responses, name); }

void ClearActorRegistry() {
  TheRegistry().actors.clear();
  TheRegistry().responses.clear();
}

void DispatchActorEvent(CollisionContact& event) {
  const Instance* a = event.instance;
  const Instance* b = event.other;
  // A contact without both instances is dropped.
  if (a == nullptr || b == nullptr) return;
  for (const ActorResponsePair* pair : b->responses) {
    if (pair->actor != a->actor || pair->response == nullptr || pair->response->callback == nullptr) continue;
    // The one event object is reused, so context is set afresh before each callback and keeps the
    // last value after the dispatch.
    event.context = pair->response->context;
    pair->response->callback(event);
  }
  if (a->actor != nullptr && a->actor->callback != nullptr) {
    event.context = a->actor->context;
    a->actor->callback(event);
  }
}
