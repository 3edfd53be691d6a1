#pragma once
// The company list panel ("CompanyList.win", the game window's mode 7): every active company in
// two layouts of the same rows, and a last row that founds a new company. Choosing a row shows the
// company's detail panel. The chosen layout is kept for the rest of the run.

#include "Engine/UI/Window.h"

#include <cstdint>

class Font;
class ImageBag;

class CompanyListWindow : public Window {
public:
    static constexpr int32_t kMode = 7;
    static constexpr int32_t kListA = 12001;
    static constexpr int32_t kListB = 12002;
    static constexpr int32_t kViewA = 12003;
    static constexpr int32_t kViewB = 12004;
    static constexpr int32_t kShowViewA = 12005;
    static constexpr int32_t kShowViewB = 12006;
    static constexpr int32_t kNewCompanyRow = 0x7FFF;

    CompanyListWindow();
    ~CompanyListWindow() override;

    int32_t HandleEvent(UIEvent& event) override;
    void RefreshRows();

    static CompanyListWindow* GetOpen();
    // The open panel's rows anew.
    static void Refresh();
    static int32_t GetView();
    // The new-company row is offered: the scenario allows the local player a new company.
    static bool OffersNewCompany();

    int32_t GetRemembered() const { return mRemembered; }
    const ImageBag* GetLogoBag() const { return mLogoBag; }
    Font* GetFont() const { return mFont; }

private:
    void ShowView(int32_t view);

    int32_t mRemembered = -1;
    ImageBag* mLogoBag = nullptr;
    Font* mFont = nullptr;
};
