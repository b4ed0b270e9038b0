// The SDL2 window-system backend (being written).
