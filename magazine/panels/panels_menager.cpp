#include "magazine/panels/panels_menager.h"

#include "PARSER/script_parser.h"
#include "hubrik.h"
#include "magazine/panels/panel.h"

#include <algorithm>

c_PANELS_MENAGER::c_PANELS_MENAGER(c_PANEL_OWNER* ownerIn, const char* script) : owner(ownerIn)
{
    if (!owner)
        ZV_FATAL_NOMSG();
    c_SCRIPT_PARSER parser(script, PARSER_READ, PARSER_TEXT);
    int count = 0;
    parser.GetInt("NumberOfPanels", &count, 1);
    if (count < 1)
        ZV_FATAL_NOMSG();
    // A fatal error leaves by the fatal handler (tests throw from it): the panels made so far go
    // with the list.
    for (int i = 0; i < count; ++i)
        panels.Append(new c_PANEL(owner, &parser, i));
    SelectPanel(0);
}

c_PANELS_MENAGER::~c_PANELS_MENAGER() = default;

void c_PANELS_MENAGER::SelectPanel(int index)
{
    if (index == currentIndex)
        return;
    currentIndex = std::clamp(index, 0, panels.Count() - 1);
    current = panels.At(currentIndex);
}
