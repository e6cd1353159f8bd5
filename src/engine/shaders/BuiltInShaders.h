#pragma once

class CSkEngineD3D;

/// Creates every built-in shader and adds it to the process's shader manager, which then holds the only reference.
/// The engine needs its device by then, and must outlive the shaders. Main thread only.
void SkShader_RegisterBuiltInShaders(CSkEngineD3D& engine);
