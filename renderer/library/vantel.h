// Vantel's public header: the export macro and the declarations that the program and the framer
// link against. Everything else in the library has hidden visibility.
//
// Exported today: the record methods c_MESH::__RecalcBBox (renderer-shared/mesh.h) and
// c_PARTICLE::__RecalcBBox (renderer-shared/particle.h), marked with VANTEL_API where the records
// declare them. Every export runs on the thread that owns the GL context.
#pragma once

// Marks a function or method as part of the library's interface: default visibility both where
// the library defines it and where a caller built with hidden visibility imports it.
#define VANTEL_API __attribute__((visibility("default")))
