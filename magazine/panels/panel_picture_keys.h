// The picture keys shared by a panel's strips and buttons ("ACFname" .. "ACPosY"), read from the
// parser's current block; the picture is made right after "ACColor".
#pragma once

class c_IMAGE;
class c_PANEL_OWNER;
class c_SCRIPT_PARSER;

struct c_PANEL_PICTURE
{
    c_IMAGE* picture; // owned by the caller
    int x, y;         // panel units
};

c_PANEL_PICTURE ReadPanelPicture(c_PANEL_OWNER* owner, c_SCRIPT_PARSER* parser);
