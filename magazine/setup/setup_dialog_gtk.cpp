/*
 * Builds a GTK window from a table of controls and keeps it in step with a model that makes the
 * decisions. A press of a push button, Escape or the close box ends in Press, which copies the
 * widgets into the model, lets it answer, copies the model back and acts on the reply. Closing
 * only hides the window and quits the main loop; RunSetupDialog then destroys it. The model, the
 * view and the button records live in that function, because the signal handlers hold plain
 * pointers to them.
 */
#include "magazine/setup/setup_dialog_gtk.h"

#include "hubrik.h"
#include "magazine/setup/setup_dialog_model.h"
#include "magazine/setup/setup_picture.h"

#include <gtk/gtk.h>

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Dialog units of an 8-point dialog font (6 x 13 pixel average character) in pixels.
int PixelsX(int units)
{
    // A horizontal unit is a quarter of the character width (6 / 4). The product comes first, so
    // only the result is rounded down: 61 units give 91 pixels.
    return units * 3 / 2;
}
int PixelsY(int units)
{
    // A vertical unit is an eighth of the character height: 14 units give 22 pixels.
    return units * 13 / 8;
}

// What the signal handlers share. Its address is handed to GTK, so it must stay in place until the
// window is destroyed.
struct c_SETUP_VIEW
{
    c_SETUP_DIALOG_MODEL* model = nullptr;
    GtkWidget* window = nullptr;
    std::map<int, GtkWidget*> widgets; // by control id
    int confirmed = 0;
    bool closed = false;
};

// Radio buttons and check boxes are both toggle buttons to GTK; plain push buttons match neither
// test and are skipped.
void ToModel(c_SETUP_VIEW* v)
{
    for (const auto& [id, widget] : v->widgets)
    {
        if (GTK_IS_TOGGLE_BUTTON(widget))
            v->model->SetChecked(id, gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget)));
        else if (GTK_IS_ENTRY(widget))
            v->model->SetText(id, gtk_entry_get_text(GTK_ENTRY(widget)));
    }
}

// Setting text also emits "insert-text", so the model's gamma text must hold digits only to get
// past OnInsertDigits. For radio buttons GTK ignores switching off the only active one; switching
// its neighbour on does that, so the order of ids does not matter.
void FromModel(c_SETUP_VIEW* v)
{
    for (const auto& [id, widget] : v->widgets)
    {
        if (GTK_IS_TOGGLE_BUTTON(widget))
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), v->model->IsChecked(id));
        else if (GTK_IS_ENTRY(widget) && v->model->Text(id) != gtk_entry_get_text(GTK_ENTRY(widget)))
            gtk_entry_set_text(GTK_ENTRY(widget), v->model->Text(id).c_str());
    }
}

// The flag lets gtk_main be quit only once. The window is hidden, not destroyed, because the
// handler that led here is still running on it.
void Close(c_SETUP_VIEW* v)
{
    if (v->closed)
        return;
    v->closed = true;
    gtk_widget_hide(v->window);
    gtk_main_quit();
}

void Message(GtkWidget* parent, const char* text)
{
    // The "%s" keeps a percent sign in the text, for instance in a path, from being read as a
    // format.
    GtkWidget* box = gtk_message_dialog_new(parent ? GTK_WINDOW(parent) : nullptr, GTK_DIALOG_MODAL,
                                            GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), SETUP_DIALOG_CAPTION);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

// The chosen file's full path, or "" when the reader cancelled.
std::string ChooseFile(GtkWidget* parent, const char* filterName, std::initializer_list<const char*> patterns)
{
    GtkWidget* chooser =
        gtk_file_chooser_dialog_new("Open", GTK_WINDOW(parent), GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, filterName);
    for (const char* p : patterns)
        gtk_file_filter_add_pattern(filter, p);
    // The chooser takes over the new filter's floating reference, so the filter is not released
    // here.
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
    std::string chosen;
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT)
    {
        char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
        // The longest path taken is 1023 bytes, which leaves room for the NUL in the setup's
        // buffer; a longer one gives "" just as a cancel does.
        if (name && std::char_traits<char>::length(name) < SETUP_STRING_SIZE)
            chosen = name;
        g_free(name);
    }
    gtk_widget_destroy(chooser);
    return chosen;
}

// The model must see what was typed before it answers, and its corrections (a clamped fade time,
// say) must be on screen before a message or a file chooser opens.
void Press(c_SETUP_VIEW* v, int id)
{
    ToModel(v);
    const e_SETUP_REPLY reply = v->model->Press(id);
    FromModel(v);
    if (reply == SETUP_CLOSE)
    {
        // Cancel and "Go a hell!" are answered with SETUP_CLOSE too, so the id decides whether the
        // run was confirmed.
        v->confirmed = id == SETUP_GO;
        Close(v);
    }
    else if (reply == SETUP_REFUSED)
        Message(v->window, v->model->Refusal().c_str());
    else if (reply == SETUP_ASK_AMBIENT)
    {
        const std::string chosen = ChooseFile(v->window, "ZVF Level scripts", {"*.zvf", "*.framer"});
        char cwd[SETUP_STRING_SIZE];
        std::string refusal;
        if (!chosen.empty() && getcwd(cwd, sizeof cwd) &&
            !v->model->AcceptAmbientScript(chosen.c_str(), cwd, &refusal))
            Message(v->window, refusal.c_str());
        FromModel(v);
    }
    else if (reply == SETUP_ASK_MODULE)
    {
        const std::string chosen = ChooseFile(v->window, "Music files", {"*.mp3", "*.xm"});
        if (!chosen.empty())
            v->model->AcceptCustomModule(chosen.c_str());
        FromModel(v);
    }
}

// The data of one button's "clicked" signal, which carries a single pointer while Press needs both
// the view and the id.
struct c_BUTTON_CALL
{
    c_SETUP_VIEW* view;
    int id;
};

void OnClicked(GtkButton*, gpointer data)
{
    const c_BUTTON_CALL* call = static_cast<const c_BUTTON_CALL*>(data);
    Press(call->view, call->id);
}

// Closing by the title bar goes through Press like a button, so the fields are still read into the
// setup first.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data)
{
    Press(static_cast<c_SETUP_VIEW*>(data), SETUP_CANCEL);
    return TRUE; // hidden by Close, destroyed by RunSetupDialog
}

// FALSE hands every other key on to GTK, so typing in the fields goes on working.
gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
{
    if (event->keyval != GDK_KEY_Escape)
        return FALSE;
    Press(static_cast<c_SETUP_VIEW*>(data), SETUP_CANCEL);
    return TRUE;
}

// The gamma edit takes digits only.
void OnInsertDigits(GtkEditable* editable, const gchar* text, gint length, gint*, gpointer)
{
    for (gint i = 0; i < length; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
        {
            // This handler runs before GTK's own, so stopping the signal drops the whole
            // insertion: pasting "12a" enters nothing, not "12".
            g_signal_stop_emission_by_name(editable, "insert-text");
            return;
        }
}

// Makes the widget for one table row, sized in pixels, and records it in the view when it has an
// id. The caller places it, and owns the groups and button records that carry over from row to
// row.
GtkWidget* MakeControl(c_SETUP_VIEW* v, const c_SETUP_CONTROL_SPEC& c, GSList** resolutionGroup,
                       GSList** rendererGroup, std::vector<std::unique_ptr<c_BUTTON_CALL>>* calls)
{
    GtkWidget* w = nullptr;
    switch (c.kind)
    {
    case SETUP_KIND_GROUP:
        w = gtk_frame_new(c.text);
        break;
    case SETUP_KIND_LABEL:
        w = gtk_label_new(c.text);
        gtk_label_set_xalign(GTK_LABEL(w), 0.0f);
        break;
    case SETUP_KIND_VERSION:
    {
        w = gtk_frame_new(nullptr);
        gtk_frame_set_shadow_type(GTK_FRAME(w), GTK_SHADOW_IN);
        gtk_container_add(GTK_CONTAINER(w), gtk_label_new(c.text));
        break;
    }
    case SETUP_KIND_RADIO:
    {
        // Relies on the resolution ids being lower than the renderer ids. A null group starts a
        // new one; it is fetched again after each button because GTK's list gets a new head.
        GSList** group = c.id <= SETUP_RES_1024 ? resolutionGroup : rendererGroup;
        w = gtk_radio_button_new_with_label(*group, c.text);
        *group = gtk_radio_button_get_group(GTK_RADIO_BUTTON(w));
        break;
    }
    case SETUP_KIND_CHECK:
        w = gtk_check_button_new_with_label(c.text);
        break;
    case SETUP_KIND_EDIT:
        w = gtk_entry_new();
        gtk_entry_set_max_length(GTK_ENTRY(w), SETUP_STRING_SIZE - 1);
        // Enter in a field presses the default button.
        gtk_entry_set_activates_default(GTK_ENTRY(w), TRUE);
        // Lets the entry shrink to its place in the table; its usual minimum width can be larger.
        gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
        if (c.digitsOnly)
            g_signal_connect(w, "insert-text", G_CALLBACK(OnInsertDigits), nullptr);
        break;
    case SETUP_KIND_BUTTON:
    case SETUP_KIND_DEFAULT_BUTTON:
    {
        w = gtk_button_new_with_label(c.text);
        // Each record is allocated on its own, so the pointer given to GTK stays valid when the
        // vector grows.
        calls->push_back(std::make_unique<c_BUTTON_CALL>(c_BUTTON_CALL{v, c.id}));
        g_signal_connect(w, "clicked", G_CALLBACK(OnClicked), calls->back().get());
        break;
    }
    }
    gtk_widget_set_sensitive(w, c.sensitive);
    gtk_widget_set_size_request(w, PixelsX(c.w), PixelsY(c.h));
    // Captions and frames have id 0: nothing is read from or written to them.
    if (c.id)
        v->widgets[c.id] = w;
    return w;
}

// GDK sets the window's _NET_WM_PID when it creates it; replaced before the window is mapped, so
// whoever looks for the program's windows finds the dialog among them.
void NameOwner(GtkWidget* window, pid_t ownerPid)
{
    // Creates the underlying window without showing it, so there is something to set the property
    // on.
    gtk_widget_realize(window);
    const gulong pid = gulong(ownerPid); // 32-bit properties are passed as longs
    gdk_property_change(gtk_widget_get_window(window), gdk_atom_intern_static_string("_NET_WM_PID"),
                        gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(&pid), 1);
}

void InitGtk()
{
    static bool done = false;
    if (done)
        return;
    // Has to come before gtk_init_check, which would otherwise set the locale from the
    // environment.
    gtk_disable_setlocale(); // numbers keep the "C" locale's decimal point
    if (!gtk_init_check(nullptr, nullptr))
        ZV_FATAL("Cannot open the setup dialog: no display !");
    // The controls' places are those of an 8-point dialog font.
    GtkCssProvider* css = gtk_css_provider_new();
    // The minimum heights are lifted so that a theme does not make the 22 pixel buttons and
    // entries taller than their rows.
    gtk_css_provider_load_from_data(css,
                                    "* { font-size: 8pt; } entry { min-height: 0; padding-top: 1px; "
                                    "padding-bottom: 1px; } button { min-height: 0; padding: 1px 4px; }",
                                    -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen holds its own reference to the provider.
    g_object_unref(css);
    done = true;
}
} // namespace

// A save asked for before a cancel is still reported in *saveRequested, although the result is
// then 0.
int RunSetupDialog(c_PROGRAM_SETUP* setup, int* saveRequested, pid_t ownerPid)
{
    InitGtk();
    c_SETUP_DIALOG_MODEL model(setup);
    c_SETUP_VIEW view;
    view.model = &model;
    std::vector<std::unique_ptr<c_BUTTON_CALL>> calls;

    view.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(view.window), SETUP_DIALOG_CAPTION);
    gtk_window_set_resizable(GTK_WINDOW(view.window), FALSE);
    gtk_window_set_position(GTK_WINDOW(view.window), GTK_WIN_POS_CENTER);
    gtk_window_set_default_size(GTK_WINDOW(view.window), PixelsX(SETUP_DIALOG_WIDTH),
                                PixelsY(SETUP_DIALOG_HEIGHT));
    GtkWidget* fixed = gtk_fixed_new();
    gtk_widget_set_size_request(fixed, PixelsX(SETUP_DIALOG_WIDTH), PixelsY(SETUP_DIALOG_HEIGHT));
    gtk_container_add(GTK_CONTAINER(view.window), fixed);

    GSList* resolutionGroup = nullptr;
    GSList* rendererGroup = nullptr;
    for (int i = 0; i < SETUP_DIALOG_CONTROL_COUNT; ++i)
    {
        const c_SETUP_CONTROL_SPEC& c = SETUP_DIALOG_CONTROLS[i];
        GtkWidget* w = MakeControl(&view, c, &resolutionGroup, &rendererGroup, &calls);
        gtk_fixed_put(GTK_FIXED(fixed), w, PixelsX(c.x), PixelsY(c.y));
        if (c.kind == SETUP_KIND_DEFAULT_BUTTON)
        {
            // GTK accepts only a widget that can be the default, so this comes before the next
            // call.
            gtk_widget_set_can_default(w, TRUE);
            gtk_window_set_default(GTK_WINDOW(view.window), w);
        }
    }

    // The pixbuf uses the array in place, with rows of 3 bytes per pixel and no padding. The
    // scaled copy has its own pixels and the image its own reference, so both can be released
    // below.
    GdkPixbuf* picture =
        gdk_pixbuf_new_from_data(SETUP_PICTURE_RGB, GDK_COLORSPACE_RGB, FALSE, 8, SETUP_PICTURE_PIXELS_X,
                                 SETUP_PICTURE_PIXELS_Y, SETUP_PICTURE_PIXELS_X * 3, nullptr, nullptr);
    GdkPixbuf* stretched = gdk_pixbuf_scale_simple(picture, PixelsX(SETUP_PICTURE_RECT[2]),
                                                   PixelsY(SETUP_PICTURE_RECT[3]), GDK_INTERP_BILINEAR);
    gtk_fixed_put(GTK_FIXED(fixed), gtk_image_new_from_pixbuf(stretched), PixelsX(SETUP_PICTURE_RECT[0]),
                  PixelsY(SETUP_PICTURE_RECT[1]));
    g_object_unref(stretched);
    g_object_unref(picture);

    // The widgets are filled before the window shows, and the owner is named before it is mapped.
    FromModel(&view);
    if (ownerPid > 0)
        NameOwner(view.window, ownerPid);
    g_signal_connect(view.window, "delete-event", G_CALLBACK(OnDelete), &view);
    g_signal_connect(view.window, "key-press-event", G_CALLBACK(OnKey), &view);
    gtk_widget_show_all(view.window);
    gtk_widget_grab_focus(view.widgets[SETUP_GO]);
    gtk_main();
    gtk_widget_destroy(view.window);
    // The main loop has ended, so the events left by the destruction are handled here and the
    // window is gone before the caller goes on.
    while (gtk_events_pending())
        gtk_main_iteration();

    *saveRequested = model.SaveRequested();
    return view.confirmed && !model.EndRun();
}

void ShowSetupMessage(const char* text)
{
    InitGtk();
    Message(nullptr, text);
}
