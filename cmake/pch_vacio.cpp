// The unit that builds a shared precompiled header (cmake/SuitePch.cmake); it has no code of its own.
