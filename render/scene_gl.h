// render/scene_gl.h — the GL entry points the scene uses beyond the shared table: fog, alpha
// test, light model switches, reading matrices and depth, byte colours. Fetched once from the
// window's context; a missing one stays null and its state is left alone.
#pragma once

#include "platform/gl.h"

struct scene_gl_functions {
    void (*Fogi)(GLenum, GLint);
    void (*Fogf)(GLenum, GLfloat);
    void (*Fogfv)(GLenum, const GLfloat*);
    void (*LightModeli)(GLenum, GLint);
    void (*AlphaFunc)(GLenum, GLclampf);
    void (*GetFloatv)(GLenum, GLfloat*);
    void (*Color4ub)(GLubyte, GLubyte, GLubyte, GLubyte);
    void (*Color3f)(GLfloat, GLfloat, GLfloat);
    void (*Vertex3fv)(const GLfloat*);
    void (*LineWidth)(GLfloat);
    void (*TexGenfv)(GLenum, GLenum, const GLfloat*);
};
extern scene_gl_functions scene_gl;

// Fetches the entry points the first time; true once the context has them all.
bool scene_gl_load();
