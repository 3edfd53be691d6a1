// Compiles the readable window layouts of Content/Data/WindowLayouts.txt into the ".win" files of
// the game folder ("Data\2D\<name>.win"), and reads each file it wrote back with the game's own
// layout reader, so that a layout the game would refuse fails the build.
//
//     make_layouts <WindowLayouts.txt> <game folder>
//
// The description, one key and its values a line; "#" begins a comment, texts are in double
// quotes. A "window <file name>" line begins a layout, its header keys follow; a control line
// ("button", "image" or "control <type code>", each with the id) begins a control, its keys
// follow:
//   window keys:  rect x y width height | movable n | opaque n | layer n
//   control keys: rect x y width height | hit x y width height | layer n | group n | align h v |
//                 sounds press release hover leave | style n | font n | colour AARRGGBB |
//                 hovercolour AARRGGBB | helptext n | help "text" | bag "name.imb" |
//                 layerbreak n | user n
//   button keys:  frames up down | hotkeys k1 [k2 k3 k4] | margins x y | captionbox width height |
//                 toggle n | staydown n | downshift x y | buttonsounds press release |
//                 captiontext n | caption "text"
//   image keys:   frame n | panel kind [colour] | bevel n | hotkeys k1 [k2 k3 k4]
//   edit keys:    editable n | keeptext n | maxlength n | filename n
//   list keys:    rows n | selectionbox n | rowarea x y width rowheight [rowgap]
//                 (a list gets the standard scroll bar at its right edge, shown while its items
//                 do not fit, unless its style has 0x8000)
//   check keys:   boxframes unchecked checked | box x y | label x y width height | radio group |
//                 checkedcolour AARRGGBB
//   slider keys:  count n | pagestep n | horizontal n | thumbframe n | trackframe n |
//                 track start end | thumbat offset (across the track)
//   other types:  text "text" (the edit field's text or the check box's label)
//   "end" closes the layout.

#include "Engine/Core/Misc.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Window.h"
#include "Support/WindowLayoutWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

std::string gRefusal;

void CatchRefusal(const char* message)
{
    gRefusal = message ? message : "refused";
}

// The words of a line; a text in double quotes is one word.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size() || line[i] == '#')
            break;
        std::string word;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            word = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

struct Compiler {
    std::string sourceName;
    int lineNumber = 0;
    bool failed = false;
    std::string fileName;
    WindowLayoutFile layout;
    bool inControl = false;

    void Fail(const std::string& why)
    {
        std::fprintf(stderr, "%s:%d: %s\n", sourceName.c_str(), lineNumber, why.c_str());
        failed = true;
    }
    float F(const std::vector<std::string>& w, size_t i) { return i < w.size() ? std::strtof(w[i].c_str(), nullptr) : 0.0f; }
    long N(const std::vector<std::string>& w, size_t i) { return i < w.size() ? std::strtol(w[i].c_str(), nullptr, 0) : 0; }
    uint32_t Colour(const std::vector<std::string>& w, size_t i)
    {
        return i < w.size() ? uint32_t(std::strtoul(w[i].c_str(), nullptr, 16)) : 0u;
    }
    bool Need(const std::vector<std::string>& w, size_t count)
    {
        if (w.size() >= count)
            return true;
        Fail("'" + w[0] + "' needs " + std::to_string(count - 1) + " values");
        return false;
    }

    bool HeaderKey(const std::vector<std::string>& w)
    {
        const std::string& key = w[0];
        SWindowHeader& h = layout.header;
        if (key == "rect" && Need(w, 5)) {
            h.x = F(w, 1), h.y = F(w, 2), h.width = F(w, 3), h.height = F(w, 4);
        } else if (key == "movable") {
            h.movable = int32_t(N(w, 1));
        } else if (key == "opaque") {
            h.opaque = int32_t(N(w, 1));
        } else if (key == "layer") {
            h.layer = int32_t(N(w, 1));
        } else {
            return false;
        }
        return true;
    }

    bool CommonKey(LayoutControl& c, const std::vector<std::string>& w)
    {
        const std::string& key = w[0];
        ControlRecord& r = c.record;
        if (key == "rect" && Need(w, 5)) {
            r.x = F(w, 1), r.y = F(w, 2), r.width = F(w, 3), r.height = F(w, 4);
        } else if (key == "hit" && Need(w, 5)) {
            r.hitX = F(w, 1), r.hitY = F(w, 2), r.hitWidth = F(w, 3), r.hitHeight = F(w, 4);
        } else if (key == "layer") {
            r.layer = int8_t(N(w, 1));
        } else if (key == "group") {
            r.group = uint16_t(N(w, 1));
        } else if (key == "align" && Need(w, 3)) {
            r.alignH = uint8_t(N(w, 1)), r.alignV = uint8_t(N(w, 2));
        } else if (key == "sounds" && Need(w, 5)) {
            r.pressSound = uint8_t(N(w, 1)), r.releaseSound = uint8_t(N(w, 2));
            r.hoverSound = uint8_t(N(w, 3)), r.leaveSound = uint8_t(N(w, 4));
        } else if (key == "style") {
            r.style = uint32_t(std::strtoul(w.size() > 1 ? w[1].c_str() : "0", nullptr, 0));
        } else if (key == "font") {
            r.font = uint8_t(N(w, 1));
        } else if (key == "colour") {
            r.colour = Colour(w, 1);
        } else if (key == "hovercolour") {
            r.hoverColour = Colour(w, 1);
        } else if (key == "helptext") {
            r.helpTextNumber = uint16_t(N(w, 1));
        } else if (key == "help" && Need(w, 2)) {
            c.helpText = w[1];
        } else if (key == "bag" && Need(w, 2)) {
            c.imageBagName = w[1];
        } else if (key == "layerbreak") {
            r.layerBreak = uint8_t(N(w, 1));
        } else if (key == "user") {
            r.userValue = int32_t(N(w, 1));
        } else {
            return false;
        }
        return true;
    }

    bool ButtonKey(LayoutControl& c, const std::vector<std::string>& w)
    {
        const std::string& key = w[0];
        SButtonFields& b = c.As<SButtonFields>();
        if (key == "frames" && Need(w, 3)) {
            b.upFrame = int16_t(N(w, 1)), b.downFrame = int16_t(N(w, 2));
        } else if (key == "hotkeys") {
            for (size_t i = 1; i < w.size() && i <= 4; ++i)
                b.hotKeys[i - 1] = int16_t(N(w, i));
        } else if (key == "margins" && Need(w, 3)) {
            b.captionX = F(w, 1), b.captionY = F(w, 2);
        } else if (key == "captionbox" && Need(w, 3)) {
            b.captionWidth = F(w, 1), b.captionHeight = F(w, 2);
        } else if (key == "toggle") {
            b.toggle = uint8_t(N(w, 1));
        } else if (key == "staydown") {
            b.stayDown = uint8_t(N(w, 1));
        } else if (key == "downshift" && Need(w, 3)) {
            b.downShiftX = F(w, 1), b.downShiftY = F(w, 2);
        } else if (key == "buttonsounds" && Need(w, 3)) {
            b.pressSound = uint8_t(N(w, 1)), b.releaseSound = uint8_t(N(w, 2));
        } else if (key == "captiontext") {
            b.captionTextNumber = uint16_t(N(w, 1));
        } else if (key == "caption" && Need(w, 2)) {
            c.ownText = w[1];
        } else {
            return false;
        }
        return true;
    }

    bool ImageKey(LayoutControl& c, const std::vector<std::string>& w)
    {
        const std::string& key = w[0];
        SImageFields& f = c.As<SImageFields>();
        if (key == "frame") {
            f.frame = int16_t(N(w, 1));
        } else if (key == "panel" && Need(w, 2)) {
            f.panelKind = int32_t(N(w, 1));
            if (w.size() > 2)
                f.panelColour = Colour(w, 2);
        } else if (key == "bevel") {
            f.bevel = int32_t(N(w, 1));
        } else if (key == "hotkeys") {
            for (size_t i = 1; i < w.size() && i <= 4; ++i)
                f.hotKeys[i - 1] = int16_t(N(w, i));
        } else {
            return false;
        }
        return true;
    }

    bool EditKey(LayoutControl& c, const std::vector<std::string>& w)
    {
        const std::string& key = w[0];
        SEditFields& f = c.As<SEditFields>();
        if (key == "editable") {
            f.editable = int32_t(N(w, 1));
        } else if (key == "keeptext") {
            f.keepText = int32_t(N(w, 1));
        } else if (key == "maxlength") {
            f.maxLength = int32_t(N(w, 1));
        } else if (key == "filename") {
            f.fileNameMode = int32_t(N(w, 1));
        } else {
            return false;
        }
        return true;
    }

    bool ListKey(LayoutControl& c, const std::vector<std::string>& w)
    {
        const std::string& key = w[0];
        SListBoxFields& f = c.As<SListBoxFields>();
        if (key == "rows") {
            f.rows = int32_t(N(w, 1));
        } else if (key == "selectionbox") {
            f.selectionBox = int32_t(N(w, 1));
        } else if (key == "rowarea" && Need(w, 5)) {
            f.rowAreaX = F(w, 1), f.rowAreaY = F(w, 2), f.rowAreaWidth = F(w, 3), f.rowHeight = F(w, 4);
            f.rowGap = F(w, 5);
        } else {
            return false;
        }
        return true;
    }

    bool CheckKey(LayoutControl& c, const std::vector<std::string>& w)
    {
        const std::string& key = w[0];
        SCheckBoxFields& f = c.As<SCheckBoxFields>();
        if (key == "boxframes" && Need(w, 3)) {
            f.uncheckedFrame = int32_t(N(w, 1)), f.checkedFrame = int32_t(N(w, 2));
        } else if (key == "box" && Need(w, 3)) {
            f.boxX = F(w, 1), f.boxY = F(w, 2);
        } else if (key == "label" && Need(w, 5)) {
            f.labelX = F(w, 1), f.labelY = F(w, 2), f.labelWidth = F(w, 3), f.labelHeight = F(w, 4);
        } else if (key == "radio" && Need(w, 2)) {
            f.radioGroup = int32_t(N(w, 1));
        } else if (key == "checkedcolour" && Need(w, 2)) {
            f.checkedLabelColour = Colour(w, 1);
        } else {
            return false;
        }
        return true;
    }

    bool SliderKey(LayoutControl& c, const std::vector<std::string>& w)
    {
        const std::string& key = w[0];
        SSliderFields& f = c.As<SSliderFields>();
        if (key == "count") {
            f.count = int32_t(N(w, 1));
        } else if (key == "pagestep") {
            f.pageStep = int32_t(N(w, 1));
        } else if (key == "horizontal") {
            f.horizontal = int32_t(N(w, 1));
        } else if (key == "thumbframe") {
            f.thumbFrame = int32_t(N(w, 1));
        } else if (key == "trackframe") {
            f.trackFrame = int32_t(N(w, 1));
        } else if (key == "track" && Need(w, 3)) {
            if (f.horizontal)
                f.trackStartX = F(w, 1), f.trackEndX = F(w, 2);
            else
                f.trackStartY = F(w, 1), f.trackEndY = F(w, 2);
        } else if (key == "thumbat") {
            if (f.horizontal)
                f.thumbY = F(w, 1);
            else
                f.thumbX = F(w, 1);
        } else {
            return false;
        }
        return true;
    }

    void Line(const std::vector<std::string>& w, const std::string& gameFolder)
    {
        const std::string& key = w[0];
        if (key == "window") {
            if (!fileName.empty())
                Fail("a layout begins before the one before it ended");
            if (!Need(w, 2))
                return;
            fileName = w[1];
            layout = WindowLayoutFile();
            inControl = false;
            return;
        }
        if (fileName.empty()) {
            Fail("'" + key + "' outside a layout");
            return;
        }
        if (key == "end") {
            Write(gameFolder);
            fileName.clear();
            return;
        }
        if (key == "button" || key == "image" || key == "control") {
            const bool typed = key == "control";
            if (!Need(w, typed ? 3 : 2))
                return;
            const long type = typed ? N(w, 1) : key == "button" ? long(kControlButton) : long(kControlImage);
            if (ControlRecordSize(int32_t(type)) == 0) {
                Fail("no control type has the code " + std::to_string(type));
                return;
            }
            layout.Add(uint16_t(type), uint16_t(N(w, typed ? 2 : 1)), 0, 0, 0, 0);
            inControl = true;
            return;
        }
        if (!inControl) {
            if (!HeaderKey(w))
                Fail("unknown window key '" + key + "'");
            return;
        }
        LayoutControl& c = layout.controls.back();
        if (CommonKey(c, w))
            return;
        const uint16_t type = c.record.type;
        if (type == kControlButton && ButtonKey(c, w))
            return;
        if (type == kControlImage && ImageKey(c, w))
            return;
        if (type == kControlEditField && EditKey(c, w))
            return;
        if (type == kControlListBox && ListKey(c, w))
            return;
        if (type == kControlCheckBox && CheckKey(c, w))
            return;
        if (type == kControlSlider && SliderKey(c, w))
            return;
        if (key == "text" && ControlOwnBlockKey(type) != 0 && type != kControlButton && Need(w, 2)) {
            c.ownText = w[1];
            return;
        }
        Fail("unknown key '" + key + "' for a control of type " + std::to_string(type));
    }

    // A list that describes no scroll bar of its own gets the standard one: the arrows of
    // "Setup_Vert_Scrollbar.imb" at the top and bottom of its right edge with the thumb between
    // them, shown only while the items do not fit. Drop-downs and lists without a bar keep none.
    static void GiveStandardScrollBar(LayoutControl& c)
    {
        if (c.record.type != kControlListBox || (c.record.style & kStyleNoScrollBar))
            return;
        SListBoxFields& f = c.As<SListBoxFields>();
        if (f.dropDown || f.barArrow1X != 0.0f || f.barArrow2Y != 0.0f || f.barTrackEndY != 0.0f)
            return;
        if (c.imageBagName.empty())
            c.imageBagName = "Setup_Vert_Scrollbar.imb";
        // The bag's frames at its 1024 x 768 design size: 16 x 16 arrows, a 12 x 24 thumb.
        constexpr float kArrowW = 16.0f / 1024.0f, kArrowH = 16.0f / 768.0f, kThumbW = 12.0f / 1024.0f;
        const float x = c.record.width - kArrowW;
        f.barArrow1X = f.barArrow2X = f.barTrackFrameX = x;
        f.barArrow1Y = 0.0f;
        f.barArrow2Y = c.record.height - kArrowH;
        f.barTrackFrameY = kArrowH;
        f.barTrackStartY = kArrowH;
        f.barTrackEndY = c.record.height - kArrowH;
        f.barThumbX = (kArrowW - kThumbW) / 2.0f;
        f.barNoTrackFrame = 1;
        f.barOnlyWhenNeeded = 1;
        f.arrowFrames[0] = 0, f.arrowFrames[1] = 1, f.arrowFrames[2] = 2, f.arrowFrames[3] = 3;
        f.thumbFrame = 4;
        f.trackFrame = 5;
    }

    void Write(const std::string& gameFolder)
    {
        for (LayoutControl& c : layout.controls)
            GiveStandardScrollBar(c);
        const std::vector<uint8_t> bytes = layout.Bytes();
        // The game's reader must take what was written.
        gRefusal.clear();
        gpfnFatalErrorHook = CatchRefusal;
        Window check;
        const bool read = check.ReadLayout(bytes.data(), int32_t(bytes.size()), 0.0f, 0.0f, fileName.c_str());
        const int32_t readCount = [&] {
            int32_t n = 0;
            // A list's scroll bar is a control of its own, made by the list.
            for (const Control* c = check.GetBottomControl(); c; c = c->above)
                if (!c->GetParent())
                    ++n;
            return n;
        }();
        check.RemoveAllControls();
        gpfnFatalErrorHook = nullptr;
        if (!read || readCount != int32_t(layout.controls.size())) {
            Fail("the game does not read the layout " + fileName + " back: " + gRefusal);
            return;
        }
        const std::string path = gameFolder + "/Data/2D/" + fileName;
        const std::string temporary = path + ".tmp";
        FILE* file = std::fopen(temporary.c_str(), "wb");
        const bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        if (!file || std::fclose(file) != 0 || !ok || std::rename(temporary.c_str(), path.c_str()) != 0)
            Fail("cannot write " + path);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_layouts <WindowLayouts.txt> <game folder>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "make_layouts: cannot read %s\n", argv[1]);
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(std::string(argv[2]) + "/Data/2D", error);
    Compiler compiler;
    compiler.sourceName = argv[1];
    std::string line;
    while (std::getline(in, line)) {
        ++compiler.lineNumber;
        const std::vector<std::string> words = Words(line);
        if (!words.empty())
            compiler.Line(words, argv[2]);
    }
    if (!compiler.fileName.empty())
        compiler.Fail("the layout " + compiler.fileName + " has no 'end'");
    return compiler.failed ? 1 : 0;
}
