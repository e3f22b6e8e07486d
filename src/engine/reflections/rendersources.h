#pragma once
// Materials that name a reflection mapper as their render source get it
// once the mappers exist.

struct ReflectionMapper;

// Every material of the global library naming a mapper and bound to none is
// bound to the first mapper of that name; unknown names stay unbound.
void BindMaterialRenderSources();
// Materials taking the mapper's target let go of it (the mapper is going).
void UnbindMaterialRenderSource(ReflectionMapper& mapper);
