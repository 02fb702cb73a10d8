// For tests only: the call InitGraphics makes to create the back buffer, so that a test can make it
// fail the way a machine out of memory would. The game never changes it.
#pragma once

struct BITMAP;

extern BITMAP* (*backBufferCreator)(int width, int height);
