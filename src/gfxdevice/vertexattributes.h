/* The attribute locations every vertex layout of the device binds its
   elements to. Only preprocessor lines, so that the GLSL sources can include
   this file too: a vertex program reads "layout(location = VELORA_ATTRIB_NORMAL)". */
#ifndef VELORA_GFXDEVICE_VERTEXATTRIBUTES_H
#define VELORA_GFXDEVICE_VERTEXATTRIBUTES_H

#define VELORA_ATTRIB_POSITION 0
#define VELORA_ATTRIB_NORMAL 1
#define VELORA_ATTRIB_COLOUR0 2
#define VELORA_ATTRIB_COLOUR1 3
#define VELORA_ATTRIB_TANGENT 4
#define VELORA_ATTRIB_BINORMAL 5
#define VELORA_ATTRIB_BLEND_INDICES 6
#define VELORA_ATTRIB_BLEND_WEIGHT 7
/* Texture coordinate sets 0 to 7: locations 8 to 15. */
#define VELORA_ATTRIB_TEXCOORD0 8

#endif
