#pragma once

#include <string>

class InterfaceManager;

/// Makes the interface's own font file usable by this process and answers its face name; empty when there is no
/// manager, no game main object, or the file names no face.
std::string RegisterInterfaceFont(const InterfaceManager* manager);
