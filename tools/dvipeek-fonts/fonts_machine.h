// The machine the font tool runs the previewer's DVI reading on: host files for DOS names
// (as the previewer opens them), the process's environment, no card and a silent console
// (warnings of the reading, a magnification, do not concern the fonts). The previewer's
// fatal errors do not end the tool: they come back as scripted::program_ended with err_buf
// set. With the TeX drive (tex, none while it is off) it serves the document as the host
// machine does, virtual fonts expanded.
#pragma once

#include "driver/scripted_machine.h"
#include "platform/files/virtual_fonts.h"
#include "platform/host/host_process.h"

namespace dvipeek_fonts {

class fonts_machine : public scripted::scripted_machine {
public:
    explicit fonts_machine(platform::tex_drive* tex = nullptr)
        : scripted_machine(scripted::display::plain, scripted::console::silent), tex_(tex) {
        input.equipment = 0;
        input.lookup = platform::process_environment;
        use_host_files();
    }

    std::unique_ptr<platform::stream> open_document(const std::string& dos_name) override {
        auto document = open_file(dos_name);
        if (tex_ == nullptr || !document) return document;
        platform::served_document served = server_.serve(std::move(document), *tex_, {});
        expanded = served.expanded;
        note = served.note;
        return std::move(served.document);
    }

    bool expanded = false;  // the document opened last had its virtual fonts expanded
    std::string note;       // why they were not

private:
    platform::tex_drive* tex_;
    platform::document_server server_;
};

}  // namespace dvipeek_fonts
