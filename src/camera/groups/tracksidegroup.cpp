#include "camera/groups/tracksidegroup.h"

int TracksideCameraGroup::Load(const char* /*path*/) { return 1; }
int TracksideCameraGroup::Write(const char* /*path*/, bool /*overwrite*/) const { return 1; }
bool TracksideCameraGroup::Update(const CameraFrame& /*frame*/, ViewPlacement& /*placement*/) { return false; }
void TracksideCameraGroup::ActivateCurrent() {}
CameraDef* TracksideCameraGroup::FindCamera(const char* /*name*/) const { return nullptr; }
bool TracksideCameraGroup::Contains(const CameraDef* /*camera*/) const { return false; }
bool TracksideCameraGroup::SelectCamera(CameraDef*, bool) { return false; }
bool TracksideCameraGroup::HasGroupBit(std::int32_t) const { return false; }
TracksideCam* TracksideCameraGroup::Nearest(const Vector3&) const { return nullptr; }
TracksideCam* TracksideCameraGroup::NextTrackingCamera() const { return nullptr; }
bool TracksideCameraGroup::MakeCurrent(TracksideCam*) { return false; }
