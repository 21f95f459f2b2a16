// The application's suite; its tests join as the shell is built.
