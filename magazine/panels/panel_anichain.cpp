/*
 * Builds an animated strip from one script block and hands each draw on to its picture with the
 * caller's time.
 */
#include "magazine/panels/panel_anichain.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"
#include "magazine/article/image.h"
#include "magazine/panels/panel_picture_keys.h"

c_PANEL_ANICHAIN::c_PANEL_ANICHAIN(c_PANEL_OWNER* ownerIn, c_PANEL* panelIn, c_SCRIPT_PARSER* parser,
                                   int index)
    : owner(ownerIn), panel(panelIn)
{
    c_PANEL_PICTURE p = EnterPanelPicture(owner, panel, parser, index);
    picture = std::move(p.picture);
    x = p.x;
    y = p.y;
    parser->GetBool("ACAsBcg", &asBackground, 0);
    // Closes the block that EnterPanelPicture entered, so the parser is back in the parent block.
    parser->LeaveBlock();
}

c_PANEL_ANICHAIN::~c_PANEL_ANICHAIN() = default;

void c_PANEL_ANICHAIN::Draw(uint32_t time, float alpha)
{
    picture->Draw(time, x, y, alpha, 0, 0);
}
