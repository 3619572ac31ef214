#pragma once

class FrameView;
class SessionSurface;

// Whether frames should go through OpenGL here: a context can be made and
// its renderer is not in software (ORVANTA_SURFACE=opengl or raster forces
// the answer).
bool OpenGLWorks();
// Frames presented through OpenGL on the display's refresh, each drawn
// whole. The view is a child widget; its parent owns it.
FrameView* MakeGlView(SessionSurface* surface);
