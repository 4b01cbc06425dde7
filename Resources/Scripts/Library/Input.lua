-- Input helpers for scripts: the mouse buttons as the engine numbers them.
MouseButton = { Left = 0, Middle = 1, Right = 2 }
