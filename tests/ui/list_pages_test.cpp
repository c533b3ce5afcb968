/*
 * Tests the paged list screens: item, name and price lists shown eight rows a page, page turning
 * through PageItemList and PageNameList, price arithmetic by mode, slot rows, label hit boxes and
 * the item detail panel. The fixture builds a numbered item list. It copies the first page into
 * the pager with PageItemRows, draws it with ShowItemListPage and shows the command buttons, so
 * each test starts on page one with keys that fit that page. Results are read from the global
 * widget holders gListPages and gMenuWidgets. TearDown therefore destroys every widget group so
 * the next test starts with empty pointers.
 */
#include "ui/list_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "list_fixture.h"
#include "ui/command_buttons.h"
#include "ui/menu_hover.h"

namespace {

class ListPages : public ListWorld {
protected:
    // Places each slot 32 pixels below the one before it, starting at (300, 120). Slot 1 is then
    // at y 152 and slot 8 at y 376, and the hit-box test's expected edges are built from these
    // positions.
    void SetUp() override {
        ListWorld::SetUp();
        for (int n = 0; n < kMenuSlotCount; ++n) layout_.pos[n] = {300, 120 + 32 * n};
    }
    // Each destroy call covers a widget group that some test creates, so each test can be run
    // alone. The shared world goes last, after everything drawn from its tables is gone.
    void TearDown() override {
        DestroyItemListRows();
        DestroyPriceListSprites();
        DestroyItemSlotRows();
        DestroyItemDetailPanel();
        HideListCursor();
        DestroyCommandButtons();
        ListWorld::TearDown();
    }
    // A list of n items named by their number, as a screen fills it, drawn
    // at its first page with the keys of the page.
    void OpenList(int n) {
        // Item i+1 costs 10*(i+1) and its name ends in its number, so a row's text shows which
        // list position it came from. Each list row holds its index as the reference and the item
        // number as the id.
        list_.assign(static_cast<size_t>(n), ListRow{});
        for (int i = 0; i < n; ++i) {
            Item(i + 1, false, 10 * (i + 1), ("シナ" + std::to_string(i + 1)).c_str());
            list_[static_cast<size_t>(i)] = {uint32_t(i), ROW_KIND_ITEM, int16_t(i + 1)};
        }
        // A fresh pager starts with no selection and its page count derived from n. PageItemRows
        // then fills the page rows for the first page only.
        pager_ = ListPager{};
        pager_.count = n;
        pager_.pages = ListPageCount(n);
        PageItemRows(pager_.rows, list_.data(), 0, n);
        ShowItemListPage(pager_.rows, 0, n, 0);
        // The page-turn key '+' is offered only when the list runs past one page: 8 rows give
        // "123456789", while 9 rows add '+'.
        std::strcpy(keys_, n > kListPageRows ? "123456789+" : "123456789");
        ShowCommandButtons(keys_, &layout_, labels_);
    }
    // Every test turns pages in full-price mode through the fixture's list, layout, labels and
    // keys. The return value is whatever PageItemList gives back for the code.
    int Turn(int code) {
        return PageItemList(code, &layout_, labels_, keys_, list_.data(), &pager_, 0, PRICE_FULL);
    }

    MenuLayout layout_{};
    // Only the last slot has a label; the slots before it are covered by the list rows drawn
    // beside them.
    const char* labels_[kMenuSlotCount] = {"", "", "", "", "", "", "", "", "", "戻る"};
    std::vector<ListRow> list_;
    ListPager pager_;
    char keys_[kMenuKeySetSize] = {};
};

// --- Pages and keys -------------------------------------------------------------------------

TEST_F(ListPages, ArrowsFollowThePage) {
    // Exactly eight rows fit one page, so no arrow is created and the last widget row holds the
    // eighth item.
    OpenList(8);
    EXPECT_EQ(gMenuWidgets.arrowPrev, nullptr);
    EXPECT_EQ(gMenuWidgets.arrowNext, nullptr);
    EXPECT_EQ(Text(gListPages.itemRows[7]), "シナ8");
    DestroyItemListRows();

    // Nine rows make two pages. Page one has only the next arrow, and after turning only the
    // previous arrow is left, with item 9 alone on the page.
    OpenList(9);
    EXPECT_EQ(gMenuWidgets.arrowPrev, nullptr);
    EXPECT_EQ(Cell(gMenuWidgets.arrowNext), kCellArrowNext);
    Turn(MENU_PAGE_NEXT);
    EXPECT_EQ(Cell(gMenuWidgets.arrowPrev), kCellArrowPrev);
    EXPECT_EQ(gMenuWidgets.arrowNext, nullptr);
    EXPECT_EQ(Text(gListPages.itemRows[0]), "シナ9");
    EXPECT_EQ(Cell(gListPages.itemRows[0]), 2986);  // icon byte 0
    EXPECT_EQ(Text(gListPages.itemRows[1]), "");     // past the list
    EXPECT_EQ(Cell(gListPages.itemRows[1]), -1);
}

TEST_F(ListPages, TheLastPageLosesTheKeysOfRowsItDoesNotHave) {
    // With eleven rows, page two holds items 9 to 11 in page rows 1 to 3. Keys 4 to 8 and '+' drop
    // out and '-' is added, which gives "1239-".
    OpenList(11);
    EXPECT_EQ(Turn(MENU_PAGE_NEXT), MENU_PAGE_NEXT);
    EXPECT_EQ(pager_.page, 2);
    EXPECT_STREQ(keys_, "1239-");
    EXPECT_EQ(pager_.rows[3].id, 11);
    EXPECT_EQ(pager_.rows[4].id, -1);
    Turn(MENU_PAGE_NEXT);  // no page beyond the last
    EXPECT_EQ(pager_.page, 2);
    Turn(MENU_PAGE_PREV);
    EXPECT_EQ(pager_.page, 1);
    // Turning back restores the full first-page key set, with '+' allowed again and '-' gone.
    for (char key : std::string("12345678+9")) EXPECT_TRUE(IsMenuKeyAllowed(keys_, key)) << key;
    EXPECT_FALSE(IsMenuKeyAllowed(keys_, '-'));
    // Page one is the lower bound, so another previous turn leaves the page where it is.
    Turn(MENU_PAGE_PREV);
    EXPECT_EQ(pager_.page, 1);
}

// On page two, slot 2 shows item 10, which is list index 9. Choosing it stores that index as the
// selection, copies the row into rows[0], places the list cursor and fills the detail panel with
// the item's name.
TEST_F(ListPages, ASlotSelectsItsRowAndTurningHidesTheMarks) {
    OpenList(11);
    Turn(MENU_PAGE_NEXT);
    Turn(2);
    EXPECT_EQ(pager_.selection, 9);
    EXPECT_EQ(pager_.rows[0].id, 10);
    EXPECT_NE(gMenuWidgets.listCursor, nullptr);
    EXPECT_EQ(Text(gListPages.panelValues[0]), "シナ10");

    // A page turn destroys the cursor and detail panel values, because the marked row may no
    // longer be on screen.
    Turn(MENU_PAGE_PREV);
    EXPECT_EQ(pager_.selection, 9);  // kept, only no longer marked
    EXPECT_EQ(gListPages.panelValues[0], nullptr);

    // ResetItemList sets the selection back to -1, removes key '0' and ends the compare state that
    // SetCompareItem started.
    SetCompareItem(0);
    ResetItemList(keys_, &pager_.selection);
    EXPECT_EQ(pager_.selection, -1);
    EXPECT_FALSE(IsMenuKeyAllowed(keys_, '0'));
    EXPECT_FALSE(gHudState.compare.active);
}

// Ten roster names make two pages of eight. Page two keeps only names 18 and 19, so the keys
// shrink to "129-", the third id is -1 and the third widget row is blank.
TEST_F(ListPages, NameListsTurnLikeItemLists) {
    for (int i = 0; i < 10; ++i) Chara(10 + i);
    int16_t names[10];
    for (int i = 0; i < 10; ++i) names[i] = int16_t(10 + i);
    NamePager pager;
    pager.count = 10;
    pager.pages = 2;
    std::strcpy(keys_, "123456789+");
    ShowNameListPage(names, 0, 10, 0);
    EXPECT_EQ(Text(gListPages.nameRows[7]), GetRosterName(17));
    EXPECT_EQ(PageNameList(3, &layout_, labels_, keys_, names, &pager), 3);  // not a page code
    EXPECT_EQ(pager.page, 1);
    PageNameList(MENU_PAGE_NEXT, &layout_, labels_, keys_, names, &pager);
    EXPECT_EQ(pager.page, 2);
    EXPECT_STREQ(keys_, "129-");
    EXPECT_EQ(pager.pageIds[1], 19);
    EXPECT_EQ(pager.pageIds[2], -1);
    EXPECT_EQ(Text(gListPages.nameRows[1]), GetRosterName(19));
    EXPECT_EQ(Text(gListPages.nameRows[2]), "");
}

// --- Prices ---------------------------------------------------------------------------------

TEST_F(ListPages, PriceModes) {
    // raised is the town's raised-price flag, passed straight to ListPrice.
    struct Case {
        uint32_t price;
        int kind, mode, raised;
        uint32_t expected;
    };
    const Case cases[] = {
        {1, ROW_KIND_ITEM, PRICE_HALF, 0, 1},  // sells for 1, never 0
        {0, ROW_KIND_ITEM, PRICE_HALF, 0, 1},
        {2, ROW_KIND_ITEM, PRICE_HALF, 0, 1},
        {301, ROW_KIND_ITEM, PRICE_HALF, 0, 150},
        {150, ROW_KIND_ITEM, PRICE_HUNDREDTH, 0, 1},
        {99, ROW_KIND_ITEM, PRICE_HUNDREDTH, 0, 1},
        {250, ROW_KIND_ITEM, PRICE_HUNDREDTH, 0, 2},
        {120, ROW_KIND_ITEM, PRICE_FULL, 0, 120},
        {120, ROW_KIND_BUNDLE, PRICE_FULL, 0, 1200},
        {120, ROW_KIND_BUNDLE, PRICE_HALF, 0, 60},  // a bundle is sold back singly
        {120, ROW_KIND_ITEM, PRICE_FULL, 1, 240},   // raised town prices double
        {120, ROW_KIND_BUNDLE, PRICE_FULL, 1, 2400},
        {250, ROW_KIND_ITEM, PRICE_HUNDREDTH, 1, 4},
        {120, ROW_KIND_ITEM, PRICE_HALF, 1, 60},  // but not what the shop pays
        {120, ROW_KIND_ITEM, 7, 0, 120},          // an unknown mode asks the full price
        {0xFFFFFFFFu, ROW_KIND_BUNDLE, PRICE_FULL, 1, 0x7FFFFFFF},
    };
    // The cases trace each rule. Half price rounds down with a floor of 1 (301 gives 150; 0, 1 and
    // 2 give 1). A hundredth rounds down with the same floor (250 gives 2). A bought bundle costs
    // ten singles. Raising doubles the result after dividing, so 250 at a hundredth becomes 2 and
    // then 4. The last case's product is capped at 0x7FFFFFFF.
    for (const Case& c : cases)
        EXPECT_EQ(ListPrice(c.price, c.kind, c.mode, c.raised), c.expected)
            << c.price << " kind " << c.kind << " mode " << c.mode << " raised " << c.raised;
}

// A bundle row's name gets the times-ten suffix and its price is ten times the single price. An
// equipment row takes its icon cell from the weapon type. Prices are right-aligned to a fixed
// width and followed by the unit mark.
TEST_F(ListPages, PriceListsShowTheModesPrice) {
    Item(1, false, 120, "クスリ");
    Weapon(2, WEAPON_TYPE_SWORD, 75);
    ListRow rows[9] = {};
    rows[1] = {0, ROW_KIND_ITEM, 1};
    rows[2] = {0, ROW_KIND_BUNDLE, 1};
    rows[3] = {0, ROW_KIND_EQUIPMENT, 2};
    ShowPriceListPage(rows, PRICE_FULL, 0, 3, 0);
    EXPECT_EQ(Text(gListPages.nameRows[0]), "クスリ");
    EXPECT_EQ(Text(gListPages.prices[0]), "   120Ｇ");
    EXPECT_EQ(Text(gListPages.nameRows[1]), "クスリ×10");
    EXPECT_EQ(Text(gListPages.prices[1]), "  1200Ｇ");
    EXPECT_EQ(Cell(gListPages.nameRows[2]), 2963 + WEAPON_TYPE_SWORD);
    EXPECT_EQ(Text(gListPages.prices[2]), "    75Ｇ");
    // In half mode the first row's 120 becomes 60.
    ShowPriceListPage(rows, PRICE_HALF, 0, 1, 1);
    EXPECT_EQ(Text(gListPages.prices[0]), "    60Ｇ");
    EXPECT_EQ(Text(gListPages.prices[1]), "");  // past the list
}

// --- Rows, slots and hit boxes -------------------------------------------------------------

TEST_F(ListPages, SlotRowsShowDashesOnlyWhereTheGroupHasSlots) {
    // In group 0 the empty first slot shows dashes while the third row stays blank, because this
    // group has only two slots. Rows sit 32 pixels apart from the given origin, so row 1 is at y
    // 200 + 32 = 232.
    Weapon(3, WEAPON_TYPE_SHIELD, 10, "タテ");
    Item(30, false, 0, "ヒノタマ").icon = 5;
    const int16_t hands[8] = {-1, 3, -1, -1, -1, -1, -1, -1};
    ShowItemSlotRows(hands, 0, 100, 200);
    EXPECT_EQ(Text(gListPages.slotRows[0]), "－－－－－");
    EXPECT_EQ(Text(gListPages.slotRows[1]), "タテ");
    EXPECT_EQ(Cell(gListPages.slotRows[1]), 2963 + WEAPON_TYPE_SHIELD);
    EXPECT_EQ(Text(gListPages.slotRows[2]), "");
    int x = 0, y = 0;
    gListPages.slotRows[1]->GetPosition(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 232);

    // Item 30 is drawn as a spell in slot 0 and as a scroll in slot 3, so in group 2 the slot
    // position decides the cell. The empty eighth slot shows dashes.
    const int16_t magic[8] = {30, -1, -1, 30, -1, -1, -1, -1};
    ShowEquipSlotRows(magic, 2);
    EXPECT_EQ(Cell(gListPages.slotRows[0]), 2988);  // a spell slot
    EXPECT_EQ(Cell(gListPages.slotRows[3]), 2994);  // a scroll by its icon byte
    EXPECT_EQ(Text(gListPages.slotRows[7]), "－－－－－");
}

// Label widths are 8 pixels per byte: the six-byte name gives 48 and the bundle suffix adds 32. A
// sealed row measures 112, and an id of -1 measures 80.
TEST_F(ListPages, HitBoxesReachTheEndOfEachLabel) {
    Item(1, false, 10, "アイウ");  // 6 bytes
    ListRow rows[9];
    for (ListRow& r : rows) r = kEmptyListRow;
    rows[1] = {0, ROW_KIND_ITEM, 1};
    rows[2] = {0, ROW_KIND_BUNDLE, 1};
    rows[3] = {0, ROW_KIND_SEALED, 1};
    EXPECT_EQ(ItemLabelWidth(ROW_KIND_ITEM, 1), 48);
    EXPECT_EQ(ItemLabelWidth(ROW_KIND_BUNDLE, 1), 80);
    EXPECT_EQ(ItemLabelWidth(ROW_KIND_SEALED, 1), 112);
    EXPECT_EQ(ItemLabelWidth(ROW_KIND_ITEM, -1), 80);

    MenuHitRects rects;
    // A row's right edge is the slot x plus its label width, plus 94 when the third argument is 1,
    // plus an 8-pixel margin. Its bottom is the slot y plus 28. Empty rows and slot 9 get no
    // width.
    BuildItemRowLayout(&layout_, &rects, 1, rows, -1);
    EXPECT_EQ(rects.rect[1].right, 300 + 48 + 94 + 8);
    EXPECT_EQ(rects.rect[1].bottom, 152 + 28);
    EXPECT_EQ(rects.rect[3].right, 300 + 112 + 94 + 8);
    EXPECT_EQ(rects.rect[4].right, 300);  // an empty row is no target
    EXPECT_EQ(rects.rect[4].bottom, 248);
    EXPECT_EQ(rects.rect[9].right, 300);
    // With 3 as the third argument the gap after the label grows from 94 to 166.
    BuildItemRowLayout(&layout_, &rects, 3, rows, -1);
    EXPECT_EQ(rects.rect[1].right, 300 + 48 + 166 + 8);
    // A non-negative last argument sets a fixed right edge, that value plus 8, in place of the
    // label width.
    BuildItemRowLayout(&layout_, &rects, 1, rows, 600);
    EXPECT_EQ(rects.rect[2].right, 608);

    const int16_t ids[8] = {1, -1, -1, -1, -1, -1, -1, -1};
    // BuildItemRowLayoutValues adds a flat 174 after each label with no margin. The -1 entry is
    // measured at 80, as ItemLabelWidth gives for -1.
    BuildItemRowLayoutValues(&layout_, &rects, ROW_KIND_ITEM, ids);
    EXPECT_EQ(rects.rect[1].right, 300 + 48 + 174);
    EXPECT_EQ(rects.rect[2].right, 300 + 80 + 174);
    // BuildRowLayoutFixed ignores labels and slot x: every right edge is the given 500 plus 8, and
    // each row is the given 20 pixels tall.
    BuildRowLayoutFixed(&layout_, &rects, 500, 20);
    EXPECT_EQ(rects.rect[8].right, 508);
    EXPECT_EQ(rects.rect[8].bottom, 376 + 20);
}

// --- The detail panel ----------------------------------------------------------------------

TEST_F(ListPages, DetailPanelOfEquipment) {
    // The 255 bytes show the placeholder dots, attack and defence are zero-padded to three digits,
    // and the 40-byte description wraps after 32 bytes.
    WeaponRecord& w = Weapon(4, WEAPON_TYPE_HALBERD, 10, "ホコ");
    w.qualification = 7;
    w.statRequirement = 255;
    w.baneFamily = 13;
    w.futileFamily = 255;
    w.attack = 7;
    w.defence = 120;
    StoreCp932Field(w.description, sizeof w.description, std::string(40, 'a'));
    ShowItemDetailPanel(4, ROW_KIND_EQUIPMENT);
    EXPECT_EQ(Cell(gListPages.panel), 2963 + WEAPON_TYPE_HALBERD);
    const char* expected[8] = {"斧槍",     "ホコ",       "ダーナ・獣・小妖精以外", "・・・・",
                               "ドラゴン系", "・・・・", "  007 ",                  "  120 "};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Text(gListPages.panelValues[i]), expected[i]) << i;
    EXPECT_EQ(Text(gListPages.panelLabels[6]), "攻撃値　：");
    EXPECT_EQ(Text(gListPages.panelDescription), std::string(32, 'a') + "\r\n" + std::string(8, 'a'));
}

TEST_F(ListPages, DetailPanelOfASpellAndOfBytesOutsideTheTables) {
    // A spell panel has seven value lines. The cost line joins the cost kind's label with the cost
    // padded to three digits.
    ItemRecord& r = Item(9, false, 10, "ヒカリ");
    r.effect = 57;
    r.target = 3;
    r.environment = 1;
    r.costKind = 1;
    r.cost = 12;
    r.qualification = 0;
    r.duration = 4;
    ShowItemDetailPanel(9, ROW_KIND_SPELL);
    EXPECT_EQ(Cell(gListPages.panel), 2988);
    const char* spell[7] = {"ヒカリ", "光明", "グループ", "キャンプ中", "魔力  012 ", "特になし", "１戦闘期間"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Text(gListPages.panelValues[i]), spell[i]) << i;
    EXPECT_EQ(gListPages.panelLabels[7], nullptr);  // seven lines for a spell

    // Damaged bytes name nothing instead of reading past the tables.
    r.effect = 75;
    r.target = 200;
    r.environment = 7;
    r.costKind = 3;
    r.qualification = 3;
    r.duration = 5;
    r.icon = 8;
    ShowItemDetailPanel(9, ROW_KIND_ITEM);
    for (int i = 1; i < 7; ++i) EXPECT_EQ(Text(gListPages.panelValues[i]), "・・・・") << i;
    // This weapon record gets type 23 and out-of-range bytes, and its values 0, 2, 3 and 4 fall
    // back to the placeholder.
    WeaponRecord& w = Weapon(4, 23);
    w.qualification = 8;
    w.statRequirement = 10;
    w.baneFamily = 17;
    ShowItemDetailPanel(4, ROW_KIND_EQUIPMENT);
    for (int i : {0, 2, 3, 4}) EXPECT_EQ(Text(gListPages.panelValues[i]), "・・・・") << i;

    // A number outside the tables shows no panel at all.
    ShowItemDetailPanel(-1, ROW_KIND_ITEM);
    EXPECT_EQ(gListPages.panel, nullptr);
}

// Although effect and cost kind are set, the sealed row shows a fixed title and placeholder dots
// in place of the item's own values.
TEST_F(ListPages, ASealedScrollKeepsItsSecrets) {
    ItemRecord& r = Item(9, true, 10, "ヒミツ");
    r.effect = 1;
    r.costKind = 1;
    ShowItemDetailPanel(9, ROW_KIND_SEALED);
    EXPECT_EQ(Cell(gListPages.panel), 2995);
    EXPECT_EQ(Text(gListPages.panelValues[0]), "封印された巻物");
    for (int i = 1; i < 7; ++i) EXPECT_EQ(Text(gListPages.panelValues[i]), "・・・・") << i;
    // The panel's own text, wrapped as it stands every 32 bytes.
    const std::string description = Text(gListPages.panelDescription);
    EXPECT_EQ(description,
              "魔法の呪文が記されている巻物。封\r\n印が解かれるまで何の魔法なのか分\r\nからず、使用できない。");
    EXPECT_EQ(description.find("ヒミツ"), std::string::npos);
}

}  // namespace
