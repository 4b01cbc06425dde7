-- Math helpers for scripts: angle conversions in the engine's single-precision constants.
DegreesToRadians = 0.017453292
RadiansToDegrees = 57.29578
