// The start shared by a panel's strips and buttons: the NULL checks, entering the object's child
// block `index` (absent: fatal, no message) and the picture keys ("ACFname" .. "ACPosY"); the
// picture is made right after "ACColor". The caller reads its own keys and leaves the block.
#pragma once

#include <memory>

class c_IMAGE;
class c_PANEL;
class c_PANEL_OWNER;
class c_SCRIPT_PARSER;

struct c_PANEL_PICTURE
{
    std::unique_ptr<c_IMAGE> picture;
    int x, y; // panel units
};

c_PANEL_PICTURE EnterPanelPicture(c_PANEL_OWNER* owner, c_PANEL* panel, c_SCRIPT_PARSER* parser, int index);
