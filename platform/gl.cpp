// platform/gl.cpp — the GL entry points, fetched through the window system.
#include "platform/gl.h"

#include "platform/log.h"
#include "platform/window.h"

// The one table every GL call in the game goes through. As a namespace-scope object it starts
// zeroed, so every slot is null until gl_functions_load runs, and calling through it before then
// dereferences null.
gl_functions gl;
// Also starts zeroed, and nothing in this file writes it, so its fields read as empty strings,
// zeros and false until the capability check fills it.
gl_caps_record gl_caps;

namespace {

// Casts the untyped address from the window system to the slot's own pointer type and stores it
// whatever it is. A name that is not found therefore leaves the slot null rather than keeping an
// older value. Returns whether an address came back.
template <typename F>
bool load(F* slot, const char* name) {
    *slot = (F)window_gl_proc_address(name);
    return *slot != nullptr;
}

// For entry points the game cannot draw without: the same fetch, plus one log line naming the
// missing function. It does not stop on failure; the caller decides what a false result means.
template <typename F>
bool load_required(F* slot, const char* name) {
    if (load(slot, name)) return true;
    log_printf("GL entry point %s is missing\n", name);
    return false;
}

} // namespace

// Fills every slot of gl in one pass. Results are combined with &= rather than &&, so a missing
// function does not skip the loads after it. With glFogi and glLineWidth both missing, both are
// logged, every other slot is still filled, and the call returns false.
bool gl_functions_load() {
    bool ok = true;
    // Each name loaded here needs a slot in gl_functions with the matching signature, because the
    // cast in load would hide any mismatch.
    ok &= load_required(&gl.ClearColor, "glClearColor");
    ok &= load_required(&gl.Clear, "glClear");
    ok &= load_required(&gl.Enable, "glEnable");
    ok &= load_required(&gl.Disable, "glDisable");
    ok &= load_required(&gl.CullFace, "glCullFace");
    ok &= load_required(&gl.PixelStorei, "glPixelStorei");
    ok &= load_required(&gl.ShadeModel, "glShadeModel");
    ok &= load_required(&gl.Viewport, "glViewport");
    ok &= load_required(&gl.ReadPixels, "glReadPixels");
    ok &= load_required(&gl.Finish, "glFinish");
    ok &= load_required(&gl.GetString, "glGetString");
    ok &= load_required(&gl.GetIntegerv, "glGetIntegerv");
    ok &= load_required(&gl.GetError, "glGetError");
    ok &= load_required(&gl.GenTextures, "glGenTextures");
    ok &= load_required(&gl.DeleteTextures, "glDeleteTextures");
    ok &= load_required(&gl.BindTexture, "glBindTexture");
    ok &= load_required(&gl.TexParameteri, "glTexParameteri");
    ok &= load_required(&gl.TexParameterfv, "glTexParameterfv");
    ok &= load_required(&gl.TexImage2D, "glTexImage2D");
    ok &= load_required(&gl.TexSubImage2D, "glTexSubImage2D");
    ok &= load_required(&gl.GetTexLevelParameteriv, "glGetTexLevelParameteriv");
    ok &= load_required(&gl.TexEnvi, "glTexEnvi");
    ok &= load_required(&gl.BlendFunc, "glBlendFunc");
    ok &= load_required(&gl.Begin, "glBegin");
    ok &= load_required(&gl.End, "glEnd");
    ok &= load_required(&gl.Vertex3f, "glVertex3f");
    ok &= load_required(&gl.TexCoord2f, "glTexCoord2f");
    ok &= load_required(&gl.Color4f, "glColor4f");
    ok &= load_required(&gl.MatrixMode, "glMatrixMode");
    ok &= load_required(&gl.LoadIdentity, "glLoadIdentity");
    ok &= load_required(&gl.PushMatrix, "glPushMatrix");
    ok &= load_required(&gl.PopMatrix, "glPopMatrix");
    ok &= load_required(&gl.Translatef, "glTranslatef");
    ok &= load_required(&gl.Scalef, "glScalef");
    ok &= load_required(&gl.Frustum, "glFrustum");
    ok &= load_required(&gl.Ortho, "glOrtho");
    ok &= load_required(&gl.EnableClientState, "glEnableClientState");
    ok &= load_required(&gl.DisableClientState, "glDisableClientState");
    ok &= load_required(&gl.VertexPointer, "glVertexPointer");
    ok &= load_required(&gl.TexCoordPointer, "glTexCoordPointer");
    ok &= load_required(&gl.ColorPointer, "glColorPointer");
    ok &= load_required(&gl.DrawElements, "glDrawElements");
    ok &= load_required(&gl.Normal3f, "glNormal3f");
    ok &= load_required(&gl.NormalPointer, "glNormalPointer");
    ok &= load_required(&gl.Materialf, "glMaterialf");
    ok &= load_required(&gl.Materialfv, "glMaterialfv");
    ok &= load_required(&gl.GetMaterialfv, "glGetMaterialfv");
    ok &= load_required(&gl.Lightfv, "glLightfv");
    ok &= load_required(&gl.LightModelfv, "glLightModelfv");
    ok &= load_required(&gl.GenLists, "glGenLists");
    ok &= load_required(&gl.NewList, "glNewList");
    ok &= load_required(&gl.EndList, "glEndList");
    ok &= load_required(&gl.CallList, "glCallList");
    ok &= load_required(&gl.DeleteLists, "glDeleteLists");
    ok &= load_required(&gl.MultMatrixf, "glMultMatrixf");
    ok &= load_required(&gl.LoadMatrixf, "glLoadMatrixf");
    ok &= load_required(&gl.DepthFunc, "glDepthFunc");
    ok &= load_required(&gl.DepthMask, "glDepthMask");
    ok &= load_required(&gl.DepthRange, "glDepthRange");
    ok &= load_required(&gl.TexGeni, "glTexGeni");
    ok &= load_required(&gl.TexGenfv, "glTexGenfv");
    ok &= load_required(&gl.Fogi, "glFogi");
    ok &= load_required(&gl.Fogf, "glFogf");
    ok &= load_required(&gl.Fogfv, "glFogfv");
    ok &= load_required(&gl.LightModeli, "glLightModeli");
    ok &= load_required(&gl.AlphaFunc, "glAlphaFunc");
    ok &= load_required(&gl.GetFloatv, "glGetFloatv");
    ok &= load_required(&gl.Color4ub, "glColor4ub");
    ok &= load_required(&gl.Color3f, "glColor3f");
    ok &= load_required(&gl.Vertex3fv, "glVertex3fv");
    ok &= load_required(&gl.LineWidth, "glLineWidth");
    ok &= load_required(&gl.DrawArrays, "glDrawArrays");
    ok &= load_required(&gl.CopyTexSubImage2D, "glCopyTexSubImage2D");
    // From here on the results are ignored. These slots stay null when missing and never make the
    // load fail, so each caller must test a pointer before calling through it.
    load(&gl.ActiveTextureARB, "glActiveTextureARB");
    load(&gl.ClientActiveTextureARB, "glClientActiveTextureARB");
    load(&gl.MultiTexCoord2fARB, "glMultiTexCoord2fARB");
    load(&gl.MultiTexCoord3fARB, "glMultiTexCoord3fARB");
    load(&gl.MultiTexCoord4fARB, "glMultiTexCoord4fARB");
    // Fetched by their EXT names. A non-null slot here shows only that the window system returned
    // an address for that name.
    load(&gl.GenFramebuffersEXT, "glGenFramebuffersEXT");
    load(&gl.BindFramebufferEXT, "glBindFramebufferEXT");
    load(&gl.DeleteFramebuffersEXT, "glDeleteFramebuffersEXT");
    load(&gl.CheckFramebufferStatusEXT, "glCheckFramebufferStatusEXT");
    load(&gl.FramebufferTexture2DEXT, "glFramebufferTexture2DEXT");
    load(&gl.FramebufferRenderbufferEXT, "glFramebufferRenderbufferEXT");
    load(&gl.GenRenderbuffersEXT, "glGenRenderbuffersEXT");
    load(&gl.BindRenderbufferEXT, "glBindRenderbufferEXT");
    load(&gl.DeleteRenderbuffersEXT, "glDeleteRenderbuffersEXT");
    load(&gl.RenderbufferStorageEXT, "glRenderbufferStorageEXT");
    load(&gl.GenerateMipmapEXT, "glGenerateMipmapEXT");
    // The ARB shader-object calls. A program needs compile, link and use all present, so testing
    // one slot of this group does not show that the others were found.
    load(&gl.CreateShaderObjectARB, "glCreateShaderObjectARB");
    load(&gl.ShaderSourceARB, "glShaderSourceARB");
    load(&gl.CompileShaderARB, "glCompileShaderARB");
    load(&gl.CreateProgramObjectARB, "glCreateProgramObjectARB");
    load(&gl.AttachObjectARB, "glAttachObjectARB");
    load(&gl.DetachObjectARB, "glDetachObjectARB");
    load(&gl.LinkProgramARB, "glLinkProgramARB");
    load(&gl.UseProgramObjectARB, "glUseProgramObjectARB");
    load(&gl.DeleteObjectARB, "glDeleteObjectARB");
    load(&gl.GetObjectParameterivARB, "glGetObjectParameterivARB");
    load(&gl.GetInfoLogARB, "glGetInfoLogARB");
    load(&gl.GetUniformLocationARB, "glGetUniformLocationARB");
    load(&gl.Uniform1iARB, "glUniform1iARB");
    load(&gl.Uniform1fARB, "glUniform1fARB");
    load(&gl.Uniform3fvARB, "glUniform3fvARB");
    load(&gl.UniformMatrix3fvARB, "glUniformMatrix3fvARB");
    load(&gl.VertexAttrib4fARB, "glVertexAttrib4fARB");
    // True only when every GL 1.1 entry point above was found; the optional ones have no effect on
    // it.
    return ok;
}
