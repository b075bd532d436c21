// platform/gl.h — the GL entry points the game calls, loaded at run time from the window's
// context (no GL library is linked), and the record of what the driver can do (filled by the
// renderer's capability check). Main thread, with the context current.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

// Function pointers named after the GL calls without their gl prefix. The GL 1.1 group uses
// signatures written out here, and the extension groups use the PFN typedefs from glext.h. A slot
// holds a value only if gl_functions_load names it, so a new member needs a matching load line
// there.
struct gl_functions {
    // GL 1.1
    void (*ClearColor)(GLclampf, GLclampf, GLclampf, GLclampf);
    void (*Clear)(GLbitfield);
    void (*Enable)(GLenum);
    void (*Disable)(GLenum);
    void (*CullFace)(GLenum);
    void (*PixelStorei)(GLenum, GLint);
    void (*ShadeModel)(GLenum);
    void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
    // Writes into caller memory sized for width times height pixels in the given format, with rows
    // padded to the pack alignment set through PixelStorei.
    void (*ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid*);
    void (*Finish)();
    // Returns a text owned by the GL, or null; copy it before keeping it.
    const GLubyte* (*GetString)(GLenum);
    void (*GetIntegerv)(GLenum, GLint*);
    GLenum (*GetError)();
    void (*GenTextures)(GLsizei, GLuint*);
    void (*DeleteTextures)(GLsizei, const GLuint*);
    void (*BindTexture)(GLenum, GLuint);
    void (*TexParameteri)(GLenum, GLenum, GLint);
    void (*TexParameterfv)(GLenum, GLenum, const GLfloat*);
    // As GL defines it, a null data pointer allocates the texture level without uploading any
    // pixels.
    void (*TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                       const GLvoid*);
    void (*TexSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                          const GLvoid*);
    void (*GetTexLevelParameteriv)(GLenum, GLint, GLenum, GLint*);
    void (*TexEnvi)(GLenum, GLenum, GLint);
    void (*BlendFunc)(GLenum, GLenum);
    void (*Begin)(GLenum);
    void (*End)();
    void (*Vertex3f)(GLfloat, GLfloat, GLfloat);
    void (*TexCoord2f)(GLfloat, GLfloat);
    void (*Color4f)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*MatrixMode)(GLenum);
    void (*LoadIdentity)();
    void (*PushMatrix)();
    void (*PopMatrix)();
    void (*Translatef)(GLfloat, GLfloat, GLfloat);
    void (*Scalef)(GLfloat, GLfloat, GLfloat);
    // Frustum and Ortho take GLdouble, unlike the float matrix calls further down.
    void (*Frustum)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    void (*Ortho)(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble);
    void (*EnableClientState)(GLenum);
    void (*DisableClientState)(GLenum);
    // The array pointers keep the caller's address. The data must stay valid until the draw call
    // that reads it.
    void (*VertexPointer)(GLint, GLenum, GLsizei, const GLvoid*);
    void (*TexCoordPointer)(GLint, GLenum, GLsizei, const GLvoid*);
    void (*ColorPointer)(GLint, GLenum, GLsizei, const GLvoid*);
    void (*DrawElements)(GLenum, GLsizei, GLenum, const GLvoid*);
    // Models: normals, materials and lights, display lists, matrices, depth
    void (*Normal3f)(GLfloat, GLfloat, GLfloat);
    void (*NormalPointer)(GLenum, GLsizei, const GLvoid*);
    void (*Materialf)(GLenum, GLenum, GLfloat);
    void (*Materialfv)(GLenum, GLenum, const GLfloat*);
    void (*GetMaterialfv)(GLenum, GLenum, GLfloat*);
    void (*Lightfv)(GLenum, GLenum, const GLfloat*);
    void (*LightModelfv)(GLenum, const GLfloat*);
    // Returns the first of a run of consecutive list names, or zero on failure. DeleteLists takes
    // that first name and the count.
    GLuint (*GenLists)(GLsizei);
    void (*NewList)(GLuint, GLenum);
    void (*EndList)();
    void (*CallList)(GLuint);
    void (*DeleteLists)(GLuint, GLsizei);
    void (*MultMatrixf)(const GLfloat*);
    void (*LoadMatrixf)(const GLfloat*);
    void (*DepthFunc)(GLenum);
    void (*DepthMask)(GLboolean);
    void (*DepthRange)(GLclampd, GLclampd);
    void (*TexGeni)(GLenum, GLenum, GLint);
    void (*TexGenfv)(GLenum, GLenum, const GLfloat*);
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
    void (*DrawArrays)(GLenum, GLint, GLsizei);
    // Copies from the current read buffer into part of the bound texture, without passing through
    // client memory.
    void (*CopyTexSubImage2D)(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei);
    // Multitexture, framebuffer objects and mipmap generation (null when missing)
    PFNGLACTIVETEXTUREARBPROC ActiveTextureARB;
    PFNGLCLIENTACTIVETEXTUREARBPROC ClientActiveTextureARB;
    PFNGLMULTITEXCOORD2FARBPROC MultiTexCoord2fARB;
    PFNGLMULTITEXCOORD3FARBPROC MultiTexCoord3fARB;
    PFNGLMULTITEXCOORD4FARBPROC MultiTexCoord4fARB;
    // Framebuffer objects need all of these together. CheckFramebufferStatusEXT tells whether an
    // attached set can be drawn to.
    PFNGLGENFRAMEBUFFERSEXTPROC GenFramebuffersEXT;
    PFNGLBINDFRAMEBUFFEREXTPROC BindFramebufferEXT;
    PFNGLDELETEFRAMEBUFFERSEXTPROC DeleteFramebuffersEXT;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC CheckFramebufferStatusEXT;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC FramebufferTexture2DEXT;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC FramebufferRenderbufferEXT;
    PFNGLGENRENDERBUFFERSEXTPROC GenRenderbuffersEXT;
    PFNGLBINDRENDERBUFFEREXTPROC BindRenderbufferEXT;
    PFNGLDELETERENDERBUFFERSEXTPROC DeleteRenderbuffersEXT;
    PFNGLRENDERBUFFERSTORAGEEXTPROC RenderbufferStorageEXT;
    PFNGLGENERATEMIPMAPEXTPROC GenerateMipmapEXT;
    // Shader objects
    PFNGLCREATESHADEROBJECTARBPROC CreateShaderObjectARB;
    PFNGLSHADERSOURCEARBPROC ShaderSourceARB;
    PFNGLCOMPILESHADERARBPROC CompileShaderARB;
    PFNGLCREATEPROGRAMOBJECTARBPROC CreateProgramObjectARB;
    PFNGLATTACHOBJECTARBPROC AttachObjectARB;
    PFNGLDETACHOBJECTARBPROC DetachObjectARB;
    PFNGLLINKPROGRAMARBPROC LinkProgramARB;
    PFNGLUSEPROGRAMOBJECTARBPROC UseProgramObjectARB;
    PFNGLDELETEOBJECTARBPROC DeleteObjectARB;
    PFNGLGETOBJECTPARAMETERIVARBPROC GetObjectParameterivARB;
    PFNGLGETINFOLOGARBPROC GetInfoLogARB;
    PFNGLGETUNIFORMLOCATIONARBPROC GetUniformLocationARB;
    PFNGLUNIFORM1IARBPROC Uniform1iARB;
    PFNGLUNIFORM1FARBPROC Uniform1fARB;
    PFNGLUNIFORM3FVARBPROC Uniform3fvARB;
    PFNGLUNIFORMMATRIX3FVARBPROC UniformMatrix3fvARB;
    PFNGLVERTEXATTRIB4FARBPROC VertexAttrib4fARB;
};
// Defined in gl.cpp and filled by gl_functions_load; every file that draws shares it.
extern gl_functions gl;

// What the driver can do, read once by gl_caps_load.
struct gl_caps_record {
    std::string vendor, renderer, version, extensions; // "NULL" when the GL gives none
    int major, minor;
    // Test these flags, not only the pointers in gl. gl_functions_load fetches the extension entry
    // points whether or not the driver lists the extension.
    bool has_generate_mipmap;
    bool has_framebuffer_object;
    bool has_multitexture;
    bool has_fragment_shader;
    bool has_vertex_shader;
    int texture_units; // read only with multitexture
};
// Defined in gl.cpp and zero until the capability check runs.
extern gl_caps_record gl_caps;

// Loads every entry point; false (logged) when one of GL 1.1 is missing. The extension ones
// are fetched whether or not the driver lists the extension, and stay null when missing.
bool gl_functions_load();
