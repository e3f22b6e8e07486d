#include "camera/groups/onboardgroup.h"

OnboardCameraGroup::OnboardCameraGroup() { EnsureDefaults(); SetSpecialViewDefaults(); }
int OnboardCameraGroup::Load(const char* /*path*/) { return 1; }
int OnboardCameraGroup::Write(const char* /*path*/, bool /*overwrite*/) const { return 1; }
bool OnboardCameraGroup::Update(const CameraFrame& /*frame*/, ViewPlacement& /*placement*/) { return false; }
void OnboardCameraGroup::ActivateCurrent() {}
bool OnboardCameraGroup::UpdateLook(const CameraFrame& /*frame*/) { return false; }
CameraDef* OnboardCameraGroup::FindCamera(const char* /*name*/) const { return nullptr; }
bool OnboardCameraGroup::Contains(const CameraDef* /*camera*/) const { return false; }
LocalCam* OnboardCameraGroup::GetCameraByKind(std::int32_t /*kind*/) const { return nullptr; }
OnboardSelection OnboardCameraGroup::Select(std::int32_t, std::int32_t, bool, bool) { return {}; }
bool OnboardCameraGroup::SelectCamera(CameraDef*, bool, bool, OnboardSelection*) { return false; }
void OnboardCameraGroup::ApplyVehicleCameras(const VehicleEntry& /*entry*/) {}
void OnboardCameraGroup::EnsureDefaults() {}
void OnboardCameraGroup::SetSpecialViewDefaults() {}
