#pragma once
// Fitting a visibility group's oriented box, sphere and face planes to the
// vertices of its instances.
#include "engine/groups/scenegroup.h"

// The box axes are the eigenvectors of the vertices' covariance, made a
// right-handed frame so that the face planes face into the box. A group
// without vertices gets an empty box and sphere at the origin whose planes
// hold no point.
void BuildGroupBounds(SceneGroup& group);
