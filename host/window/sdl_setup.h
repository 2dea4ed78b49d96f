// The hints and environment the window starts SDL's video with. Shared with tools/window_floor,
// the bare SDL window that tools/window-cpu.sh measures beside the simulator.
#pragma once

// Call before SDL_Init.
void prepareSdlVideo();
