#pragma once

class FrameView;
class SessionSurface;

// Frames painted on the processor, paced by the surface's precise timer.
// `direct`: put into the view's own X window from shared memory
// (ShmPresenter), scaled there only where they changed, with the toolkit's
// backing store left behind wherever that cannot be; else painted by the
// toolkit. The view is a child widget; its parent owns it.
FrameView* MakeRasterView(SessionSurface* surface, bool direct);
