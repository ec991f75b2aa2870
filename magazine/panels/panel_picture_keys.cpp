/*
 * Opens an object's script block, makes its picture and returns it with its position; ownership of
 * the picture moves to the caller. The block is still entered on return, so the caller can go on
 * reading from it.
 */
#include "magazine/panels/panel_picture_keys.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"
#include "magazine/article/image.h"
#include "magazine/panels/panel_owner.h"

#include <memory>

c_PANEL_PICTURE EnterPanelPicture(c_PANEL_OWNER* owner, c_PANEL* panel, c_SCRIPT_PARSER* parser, int index)
{
    if (!owner || !panel || !parser->EnterBlock(index))
        ZV_FATAL_NOMSG();
    char file[ZV_NAME_SIZE];
    // Without "ACColor" the colour stays -1, which the cast below turns into 0xFFFFFFFF.
    int sizeX = 0, sizeY = 0, tested = 0, add = 0, colour = -1;
    parser->GetString("ACFname", file, sizeof file, 1);
    parser->GetInt("ACSizeX", &sizeX, 1);
    parser->GetInt("ACSizeY", &sizeY, 1);
    parser->GetBool("ACATested", &tested, 0);
    parser->GetBool("ACAddMode", &add, 0);
    parser->GetInt("ACColor", &colour, 0);
    c_PANEL_PICTURE out{std::make_unique<c_IMAGE>(owner, file, sizeX, sizeY, 0, 0, 1, 1, add, tested,
                                                  static_cast<uint32_t>(colour)),
                        0, 0};
    parser->GetInt("ACPosX", &out.x, 1);
    parser->GetInt("ACPosY", &out.y, 1);
    return out;
}
