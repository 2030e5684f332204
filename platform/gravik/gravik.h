// The 3D engine: one header for all of it (engine and frame, scene graph, camera, textures,
// scene files).
#pragma once

#include "platform/gravik/camera.h"
#include "platform/gravik/engine.h"
#include "platform/gravik/gravik_math.h"
#include "platform/gravik/render.h"
#include "platform/gravik/scene.h"
#include "platform/gravik/scene_file.h"
#include "platform/gravik/texture.h"
