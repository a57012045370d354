/*
 * Fills an empty SQLite demo database table by table with deterministic rows, through the
 * SqliteWriter and RowInserter it is given. Run first writes fixed dictionaries, master data and
 * materials through InsertFixed, then document tables through FillDocuments and their line tables
 * through FillLines. Every table written records its keys in m_pools, and a later table's
 * reference columns pick from those pools, so the order of calls in Run is required. PlanColumns
 * maps each schema column to a Fill rule once per table, and BindPlanned turns the plans into
 * values for one row. Each table draws from its own DemoRandom stream made from the seed and the
 * table name, so changing the draws in one table leaves the other tables' data as it was.
 */
#include "demogenerator.h"

#include "rowinserter.h"
#include "sqlitewriter.h"

#include "ado/dberror.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace demo {

namespace {

using Texts = std::vector<std::string>;

// Staff names used for user columns; the first four are the only ones that appear as posting
// users, and FillLines assigns sheet registrars by sheet index modulo this list's size.
const Texts kStaff = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "赵敏", "黄强", "周婷", "吴军",
                      "徐丽", "孙涛", "马超", "朱琳", "胡斌", "郭霞", "何勇", "林燕", "高峰", "罗红"};
const Texts kRemarks = {
    "急单", "按样板生产", "客户要求加急", "质量抽检合格", "部分到货", "月底结算", "颜色有差异，已与客户确认",
    "补单", "返工",       "按合同执行"};
const Texts kProperties = {"开发版", "生产版", "修改版", "确认版"};
const Texts kAttendanceTypes = {"日考勤", "月考勤", "加班"};
const Texts kBanks = {"中国工商银行广州分行", "中国建设银行东莞支行", "中国银行深圳分行", "招商银行佛山支行",
                      "中国农业银行中山支行"};
const Texts kGroups = {"裁剪一组", "裁剪二组", "车缝一组", "车缝二组", "车缝三组", "整烫组", "包装组", "质检组"};
const Texts kColors = {"黑色", "白色", "藏青", "米色", "红色", "灰色", "卡其", "浅蓝"};

// Columns that name a person who wrote or handled a record.
const Texts kUserColumns = {"CreateUser", "Add_User", "AddUser", "Operator",
                            "Chk_User",   "UseMan",   "HandMan", "Increase"};
// Columns that hold a hand-written or outside reference number.
const Texts kHandNumberColumns = {"HandNo", "Self_No", "Manual_ID", "Jo", "Order_No", "Other_No"};
// Dates that follow the record's own date: delivery, arrival, completion, payment.
const Texts kLaterDateColumns = {"ArriveDate", "Deli_Date", "DeliDate", "Finished_Date", "Pay_Date"};

// Linear search; the lists it is used on hold at most a few dozen entries.
bool Contains(const Texts& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The width of the key column in the result table that the dialog of `table` writes the
// picked keys into, where it is narrower than the table's own key column (0: as wide). The
// process-count dialog holds its sheet numbers at 15; the bill dialogs hold their keys at
// KeyColumnLen, 30 unless the host says otherwise, as wide as the keys.
std::size_t ResultKeyWidth(const std::string& table) { return table == "PDCounts" ? 15 : 0; }

// The table whose key a column of `table` refers to; nullptr for a column that refers to none.
const char* ReferencedTable(const std::string& table, const std::string& column)
{
    // Store_ID points at a different store table depending on the table that holds it; every other
    // table's Store_ID refers to m_Store.
    if (column == "Store_ID") {
        if (table == "TurnOffReceipt")
            return "TurnOffStore";
        if (table == "PackUseEmbryo")
            return "PackStore";
        return "m_Store";
    }
    // Built once on first call; the scan returns the first pair whose name matches the column, so
    // a column name maps to one table for every document.
    static const std::vector<std::pair<std::string, const char*>> references = {
        {"Out_Store_ID", "m_Store"},
        {"In_Store_ID", "m_Store"},
        {"WorkShop", "m_Supplier"},
        {"Supplier_ID", "m_Supplier"},
        {"Po_No", "PO"},
        {"Purchase_ID", "PO"},
        {"Prod_No", "Prod"},
        {"Goods_No", "Goods"},
        {"Bom_ID", "Bom"},
        {"Customer_ID", "Customer"},
        {"Machining_ID", "DictMachining"},
        {"MachiningTypeID", "MachiningType"},
        {"Po_Type", "DictPoType"},
        {"Client", "DictProdClient"},
        {"Factory", "DictFactory"},
        {"DeliType", "DictDeliType"},
        {"PayType", "DictQiv_PayType"},
        {"Ma_Swap_Out_No", "Ma_Swap_Out"},
        {"Command_ID", "ProcedueCommand"},
        {"MachiningDictateID", "MachiningDictate"},
        {"Stuf_No", "Stuf"},
        {"SalPGM_No", "SalPGMMain"},
        {"PDCounts_No", "PDCounts"},
    };
    for (const auto& [name, referenced] : references)
        if (name == column)
            return referenced;
    return nullptr;
}

// The full-width form (U+FF01 to U+FF5E) of printable ASCII text, in UTF-8.
std::string FullWidth(const std::string& ascii)
{
    // Maps each character to its three-byte UTF-8 encoding of the full-width code point; for
    // example '0' (0x30) gives 0xFF01 + 15 = 0xFF10, which is encoded as EF BC 90.
    std::string wide;
    for (const char c : ascii) {
        // Expects characters from '!' to '~' only, as the prefixes and digit strings passed in
        // are.
        const unsigned code = 0xFF01u + unsigned(c - '!');
        wide += char(0xE0 | (code >> 12));
        wide += char(0x80 | ((code >> 6) & 0x3F));
        wide += char(0x80 | (code & 0x3F));
    }
    return wide;
}

// Each digit is '0' plus random.Below(10), so the text is exactly `count` characters long and may
// start with zeros.
std::string Digits(DemoRandom& random, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += char('0' + random.Below(10));
    return text;
}

} // namespace

// How BindPlanned makes a column's value; PlanColumns chooses one per column from the column's
// position, name and declared type.
enum class Fill {
    Key,
    IntKey,
    Reference,
    Posted,
    Finished,
    BillDate,
    LaterDate,
    Stamp,
    PostedStamp,
    User,
    PostUser,
    Remark,
    HandNumber,
    List,
    Amount,
    Hours,
    Quantity,
    Number,
    Account,
    Procedure,
    Serial
};

// The plan for one column: `pool` is set only for Reference, `list` only for User, Remark and
// List, and `nullPercent` is the chance in percent that the column is left NULL before its rule
// runs.
struct DemoGenerator::ColumnPlan {
    Fill fill = Fill::Remark;
    const Pool* pool = nullptr;
    bool intReference = false;
    const Texts* list = nullptr;
    int nullPercent = 0;
};

// Precomputes the date text of every day from 400 days before `today` to 90 days after, so
// DateText is a lookup and not a date calculation per row.
DemoGenerator::DemoGenerator(SqliteWriter& db, const DemoOptions& options) : m_db(db), m_options(options)
{
    // These bounds give 491 entries; DateText clamps into them, so a day past either end repeats
    // the end date.
    m_firstDay = -400;
    m_lastDay = 90;
    for (int day = m_firstDay; day <= m_lastDay; ++day)
        m_dates.push_back(m_options.today.addDays(day).toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}

// Dictionaries, masters and materials come first because documents refer to their pools. Each
// FillLines call follows its parent table, because it reads the parent's pool for keys and days.
void DemoGenerator::Run()
{
    FillDictionaries();
    FillMasters();
    FillMaterials();

    // Referenced documents come before the documents that refer to them.
    FillDocuments("PO", "CG");
    FillDocuments("Prod", "SC");
    FillLines("ProdAdd", "Prod", "Prod_No");
    FillDocuments("m_Back", "TL");
    FillDocuments("m_Usher", "LL");
    FillDocuments("PoAccept", "SH");
    FillDocuments("PoBack", "TH");
    FillDocuments("Ma_Stk_Chk", "PD");
    FillDocuments("Ma_Stock_Set", "SY");
    FillDocuments("Ma_Swap_Out", "DC");
    FillDocuments("Ma_Swap_In", "DR");
    FillDocuments("Bom", nullptr);
    FillDocuments("JO_Bom", nullptr);
    FillDocuments("PlanSet", "JH");
    FillDocuments("QivOrderForm", "DH");
    FillDocuments("ProcedueCommand", "ZL");
    FillDocuments("ProcedueSendOut", "FC");
    FillDocuments("ProcedueCallBack", "HS");
    FillDocuments("TurnOffBox", "ZX");
    FillDocuments("TurnOffDelivery", "CH");
    FillDocuments("TurnOffReceipt", "RC");
    FillDocuments("MachiningComposing", "ZC");
    FillDocuments("MachiningDictate", "JZ");
    FillDocuments("MachiningSend", "JF");
    FillDocuments("MachiningBack", "JB");
    FillDocuments("QIV_Pays", "FK");
    FillDocuments("ProceduePays", "JK");
    FillDocuments("ChargeRepartition", "FY");
    FillDocuments("ProdBalance", "SS");
    FillDocuments("SalPGMMain", "KQ");
    FillLines("SaPGMDetail", "SalPGMMain", "SalPGM_No");
    FillDocuments("PackUseEmbryo", "PL");
    FillDocuments("StufCompress", "ZH");
    FillDocuments("CmpRegister", "DJ");
    FillDocuments("PDCounts", "JS");
    FillLines("PDCount", "PDCounts", "PDCounts_No");
}

// ----- dictionaries and master data ---------------------------------------------------------

void DemoGenerator::FillDictionaries()
{
    // Each dictionary is a single-column table; the values become both the rows and the pool that
    // reference columns pick from.
    const std::vector<std::pair<std::string, Texts>> dictionaries = {
        {"DictPoType", {"面料采购", "辅料采购", "包装采购", "委外加工", "样品采购"}},
        {"DictProdClient", {"优衣坊", "雅戈服饰", "森马集团", "太平鸟", "美特斯", "以纯", "海澜之家", "江南布衣"}},
        {"DictFactory", {"本厂一车间", "本厂二车间", "顺德制衣厂", "江门车缝厂", "惠州外发厂"}},
        {"DictDeliType", {"送货上门", "客户自提", "物流托运", "快递"}},
        {"DictQiv_PayType", {"现金", "银行转账", "支票", "承兑汇票", "月结"}},
        {"DictPayType", {"月结30天", "月结60天", "货到付款", "预付款"}},
        {"DictMa_Type", {"面料", "辅料", "里料", "纽扣", "拉链", "包装材料", "线"}},
        {"DictCountry", {"中国", "越南", "日本", "韩国", "意大利"}},
        {"DictMoneyType", {"人民币", "美元", "港币", "欧元"}},
        {"DictRegion", {"华东", "华南", "华北", "华中", "西南", "东北"}},
        {"DictGroup", {"一组", "二组", "三组", "直营组"}},
        {"DictMathod", {"直营", "加盟", "联营", "代销"}},
        {"DictProvince", {"广东", "浙江", "江苏", "北京", "上海", "四川", "湖北"}},
        {"DictCity", {"广州", "深圳", "杭州", "南京", "北京", "上海", "成都", "武汉"}},
        {"DictSort", {"A类", "B类", "C类"}},
        {"DictBrand", {"诺维克", "简雅", "都市风", "童趣"}},
        {"DictCategory", {"衬衫", "连衣裙", "裤子", "外套", "T恤", "毛衫"}},
        {"DictRange", {"商务系列", "休闲系列", "运动系列", "童装系列"}},
        {"DictPattern", {"修身", "宽松", "直筒", "A字"}},
        {"DictYear", {"2023", "2024", "2025", "2026"}},
        {"DictSeason", {"春", "夏", "秋", "冬"}},
        {"DictMaterial", {"纯棉", "涤纶", "羊毛", "真丝", "麻", "牛仔布"}},
        {"DictAuthorisation", {"自有品牌", "授权品牌", "代工"}},
        {"DictItem", {"上装", "下装", "套装", "配饰"}},
        {"DictSex", {"男", "女", "中性"}},
        {"DictUnit", {"件", "条", "套"}},
        {"DictSize", {"男装码", "女装码", "童装码", "国际码"}},
    };
    for (const auto& [table, values] : dictionaries) {
        std::vector<std::vector<std::string>> rows;
        for (const std::string& value : values)
            rows.push_back({value});
        // The dictionary value goes into the table's first column, whatever that column is named.
        InsertFixed(table, {m_db.Columns(table).front().name}, rows);
    }

    // Machining types are numbered; 1 is a substring of 10 and 21, as a filter on them shows.
    InsertFixed("MachiningType", {"MachiningTypeID", "TypeName"},
                {{"1", "印花加工"},
                 {"2", "绣花加工"},
                 {"3", "成衣洗水"},
                 {"10", "面料染色"},
                 {"21", "压褶定型"},
                 {"22", "激光切割"}});
}

// Master tables are written with fixed column lists and hand-built rows. Each one gets its own
// random stream for phone numbers, prices and attributes.
void DemoGenerator::FillMasters()
{
    // Material stores; one code is 12 characters long, longer than the lookup lists show.
    const Texts storeNames = {"面料仓库",     "辅料仓库", "成品仓库", "半成品仓库", "包装材料仓库", "东莞一号仓库",
                              "广州中转仓库", "退货仓库", "样衣仓库", "线料仓库",   "五金仓库"};
    std::vector<std::vector<std::string>> stores;
    DemoRandom random = DemoRandom::ForTable(m_options.seed, "m_Store");
    const Texts machiningTypes = {"1", "10", "21", "2", "3", "22"};
    for (std::size_t i = 0; i < storeNames.size(); ++i) {
        char id[16];
        // Store ids run CK01 to CK11 and supplier ids GYS001 to GYS011, so each store's supplier
        // id names one of the generated suppliers below.
        std::snprintf(id, sizeof id, "CK%02d", int(i + 1));
        const std::string supplier = "GYS" + std::string(i < 9 ? "00" : "0") + std::to_string(i + 1);
        stores.push_back({id, storeNames[i], "广东省东莞市虎门镇工业路" + std::to_string(10 + i) + "号",
                          "0769-8" + Digits(random, 7), machiningTypes[i % machiningTypes.size()], supplier,
                          i % 3 == 0 ? std::string("主仓") : std::string()});
    }
    // An extra store whose Store_ID is longer than the CKnn codes; it sorts after them.
    stores.push_back({"CK-FABRIC-01", "外协面料仓库", "广东省佛山市南海区桂城街道", "0757-8" + Digits(random, 7), "10",
                      "GYS002", ""});
    // Awkward keys: an apostrophe, trailing blanks, the full key width of 20 (all sorting
    // after CK01, where the bill dialogs' store lists do not lead with them).
    stores.push_back({"CK90'A", "奥克仓库", "广东省东莞市长安镇", "0769-8" + Digits(random, 7), "1", "GYS003", ""});
    // The trailing blanks are kept, because InsertFixed binds text as given and only an empty
    // string becomes NULL.
    stores.push_back({"CK91  ", "临时仓库", "广东省东莞市厚街镇", "0769-8" + Digits(random, 7), "21", "GYS004", ""});
    stores.push_back({"CK99-OUTSOURCED-0020", "外发加工仓库", "广东省中山市沙溪镇", "0760-8" + Digits(random, 7), "2",
                      "GYS005", ""});
    // The column list's order must match the order of values in each row; a missing or empty
    // trailing value, such as Remark, is written as NULL.
    InsertFixed("m_Store", {"Store_ID", "Name", "Addr", "Tel", "MachType", "Suppier_ID", "Remark"}, stores);

    const Texts supplierNames = {"华纺布业", "永达辅料", "金丝纽扣", "恒通拉链", "新华印花", "美佳绣花",
                                 "长江纺织", "东方染整", "广源洗水", "宏达包装", "利丰线业", "鸿运五金",
                                 "越美制衣", "大和商事", "首尔布料", "米兰面料"};
    const Texts supplierTypes = {"面料", "辅料",     "纽扣", "拉链", "面料", "辅料", "面料", "面料",
                                 "辅料", "包装材料", "线",   "辅料", "面料", "面料", "面料", "面料"};
    const Texts countries = {"中国", "中国", "中国", "中国", "中国", "中国", "中国", "中国",
                             "中国", "中国", "中国", "中国", "越南", "日本", "韩国", "意大利"};
    const Texts money = {"人民币", "人民币", "人民币", "人民币", "人民币", "人民币", "人民币", "人民币",
                         "人民币", "人民币", "人民币", "港币",   "美元",   "美元",   "美元",   "欧元"};
    const Texts regions = {"华东", "华南", "华北", "华中", "西南", "东北"};
    const Texts payTypes = {"月结30天", "月结60天", "货到付款", "预付款"};
    std::vector<std::vector<std::string>> suppliers;
    // A fresh stream for suppliers, so the number of draws made for stores does not shift the
    // supplier data.
    random = DemoRandom::ForTable(m_options.seed, "m_Supplier");
    for (std::size_t i = 0; i < supplierNames.size(); ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "GYS%03d", int(i + 1));
        suppliers.push_back({id, supplierNames[i], supplierNames[i] + "有限公司", supplierTypes[i],
                             regions[i % regions.size()], countries[i], kStaff[(i * 3) % kStaff.size()],
                             "工业大道" + std::to_string(100 + i) + "号", "020-8" + Digits(random, 7),
                             "020-8" + Digits(random, 7), money[i], payTypes[i % payTypes.size()],
                             "东莞市虎门镇面料仓库"});
    }
    // Awkward keys: an apostrophe, surrounding blanks, the full key width of 15.
    suppliers.push_back({"GYS'OK", "奥克布行", "奥克布行有限公司", "面料", "华南", "中国", "张伟", "工业大道200号",
                         "020-8" + Digits(random, 7), "", "人民币", "月结30天", "东莞市虎门镇面料仓库"});
    suppliers.push_back({" GYS900 ", "临时供应商", "临时供应商", "辅料", "华东", "中国", "王芳", "工业大道201号",
                         "020-8" + Digits(random, 7), "", "人民币", "货到付款", ""});
    suppliers.push_back({"GYS-2026-000015", "远东纺织", "远东纺织集团有限公司", "面料", "华北", "中国", "李娜",
                         "工业大道202号", "020-8" + Digits(random, 7), "", "人民币", "预付款", ""});
    InsertFixed("m_Supplier",
                {"Supplier_ID", "ShortName", "Name", "Type", "Region", "Country", "LinkMan", "Addr", "Phone", "Fax",
                 "MoneyType", "PayType", "DeliAddr"},
                suppliers);

    // Customers (shops), levels 1 and 2.
    const Texts cities = {"广州", "深圳", "杭州", "南京", "北京", "上海", "成都", "武汉"};
    const Texts provinces = {"广东", "广东", "浙江", "江苏", "北京", "上海", "四川", "湖北"};
    const Texts cityRegions = {"华南", "华南", "华东", "华东", "华北", "华东", "西南", "华中"};
    const Texts shopKinds = {"旗舰店", "专卖店", "百货专柜", "奥莱店", "购物中心店"};
    const Texts groups = {"一组", "二组", "三组", "直营组"};
    const Texts methods = {"直营", "加盟", "联营", "代销"};
    const Texts sorts = {"A类", "B类", "C类"};
    std::vector<std::vector<std::string>> customers;
    // Forty shops KH0001 to KH0040: the city cycles every 8, the shop kind changes every 8 shops,
    // and every third shop (i % 3 == 2) is level 2.
    for (int i = 0; i < 40; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "KH%04d", i + 1);
        const std::size_t city = std::size_t(i) % cities.size();
        const std::string abbrev = cities[city] + shopKinds[std::size_t(i / 8) % shopKinds.size()];
        customers.push_back({id, abbrev, abbrev + std::to_string(i + 1) + "号", cityRegions[city],
                             groups[std::size_t(i) % groups.size()], methods[std::size_t(i / 3) % methods.size()],
                             provinces[city], cities[city], sorts[std::size_t(i) % sorts.size()],
                             i % 3 == 2 ? "2" : "1"});
    }
    // Awkward keys: an apostrophe, surrounding blanks, the full key width of 10.
    customers.push_back({"KH'OK", "广州奥克店", "广州奥克店", "华南", "一组", "直营", "广东", "广州", "A类", "1"});
    customers.push_back({" KH9001 ", "深圳临时店", "深圳临时店", "华南", "二组", "加盟", "广东", "深圳", "B类", "2"});
    customers.push_back({"KH-2026-10", "杭州样板店", "杭州样板店", "华东", "三组", "联营", "浙江", "杭州", "C类", "1"});
    InsertFixed("Customer",
                {"Customer_ID", "Abbrev", "Name", "Region", "Group", "Mathod", "Province", "City", "Sort", "Level"},
                customers);

    // Goods: garment styles described by every goods dictionary.
    const Texts kinds = {"男式休闲衬衫", "女式连衣裙", "直筒牛仔裤",   "轻薄羽绒服", "针织开衫",
                         "圆领T恤",      "双排扣风衣", "修身西装外套", "运动长裤",   "连帽卫衣"};
    const Texts categories = {"衬衫", "连衣裙", "裤子", "外套", "毛衫", "T恤", "外套", "外套", "裤子", "T恤"};
    std::vector<std::vector<std::string>> goods;
    random = DemoRandom::ForTable(m_options.seed, "Goods");
    for (int i = 0; i < 200; ++i) {
        char id[16];
        // The two digits after G cycle 23 to 26 with i % 4, followed by the 1-based index; i = 5
        // gives "G240006".
        std::snprintf(id, sizeof id, "G%02d%04d", 23 + i % 4, i + 1);
        const std::size_t kind = std::size_t(i) % kinds.size();
        // Whole prices from 59.00 upward, with .50 added when Chance(30) succeeds; a draw of 41
        // gives 10000 cents, written as "100.00" or "100.50".
        const int priceCents = (59 + random.Below(940)) * 100 + (random.Chance(30) ? 50 : 0);
        char price[24];
        std::snprintf(price, sizeof price, "%d.%02d", priceCents / 100, priceCents % 100);
        goods.push_back(
            {id, kColors[std::size_t(i) % kColors.size()] + kinds[kind],
             random.Pick(Texts{"诺维克", "简雅", "都市风", "童趣"}), categories[kind],
             random.Pick(Texts{"商务系列", "休闲系列", "运动系列", "童装系列"}),
             random.Pick(Texts{"修身", "宽松", "直筒", "A字"}), std::to_string(2023 + i % 4),
             random.Pick(Texts{"春", "夏", "秋", "冬"}),
             random.Pick(Texts{"纯棉", "涤纶", "羊毛", "真丝", "麻", "牛仔布"}),
             random.Pick(Texts{"自有品牌", "授权品牌", "代工"}), random.Pick(Texts{"上装", "下装", "套装", "配饰"}),
             random.Pick(Texts{"男", "女", "中性"}), random.Pick(Texts{"件", "条", "套"}),
             random.Pick(Texts{"男装码", "女装码", "童装码", "国际码"}), DateText(-random.Below(365)), price});
    }
    // Awkward keys (an apostrophe, surrounding blanks, the full key width of 20) and the
    // prices 0 and 99.5 that the unit price filter is tried with.
    const std::vector<std::pair<std::string, std::string>> awkwardGoods = {
        {"G'OK-0001", "0"}, {" G990001 ", "99.5"}, {"G2026-SAMPLES-000001", "99.5"}, {"G990002", "0"}};
    // The name suffix depends on goods.size() at the time of each push, so these rows get
    // consecutive kinds after the 200 generated goods.
    for (const auto& [id, price] : awkwardGoods)
        goods.push_back({id, "样品" + kinds[goods.size() % kinds.size()], "诺维克", "衬衫", "商务系列", "修身", "2026",
                         "春", "纯棉", "自有品牌", "上装", "男", "件", "男装码", DateText(-30), price});
    InsertFixed("Goods",
                {"Goods_No", "Goods_Name", "Brand", "Category", "Range", "Pattern", "Year", "Season", "Material",
                 "Authorisation", "Item", "Sex", "Unit", "Size_Class", "NewOld", "UnitPrice"},
                goods);

    InsertFixed(
        "TurnOffStore", {"Store_ID", "Abbrev", "Store_Name", "Address", "KeyMan", "Tel1", "Tel2", "Fax", "Remark"},
        {{"CP01", "成品一仓", "东莞成品一号仓", "东莞市虎门镇成品路1号", "张伟", "0769-85550101", "13800138001",
          "0769-85550100", "主仓"},
         {"CP02", "成品二仓", "东莞成品二号仓", "东莞市虎门镇成品路2号", "王芳", "0769-85550201", "", "0769-85550200",
          ""},
         {"CP03", "广州仓", "广州成品中转仓", "广州市白云区物流园8号", "李娜", "020-86660301", "13800138003", "",
          "中转"},
         {"CP04", "上海仓", "上海成品分仓", "上海市嘉定区仓储路18号", "刘洋", "021-59990401", "", "", ""},
         {"CP05", "退货仓", "成品退货仓", "东莞市虎门镇成品路5号", "陈静", "0769-85550501", "", "", "退货专用"},
         {"CP06", "电商仓", "电商发货仓", "杭州市余杭区电商园6号", "杨磊", "0571-88880601", "13800138006", "", ""}});
    InsertFixed("PackStore", {"Store_ID", "Abbrev", "Store_Name"},
                {{"PS01", "胚料一仓", "胚料一号仓库"},
                 {"PS02", "胚料二仓", "胚料二号仓库"},
                 {"PS03", "坯布仓", "坯布仓库"},
                 {"PS04", "外发胚料仓", "外发胚料仓库"}});
    InsertFixed("DictMachining", {"Machining_ID", "Abbrev", "Name", "Tel"},
                {{"JG01", "顺德制衣", "顺德制衣厂", "0757-22210001"},
                 {"JG02", "惠州绣花", "惠州绣花厂", "0752-22210002"},
                 {"JG03", "中山洗水", "中山洗水厂", "0760-22210003"},
                 {"JG04", "佛山印花", "佛山印花厂", "0757-22210004"},
                 {"JG05", "江门车缝", "江门车缝厂", "0750-22210005"},
                 {"JG06", "清远整烫", "清远整烫厂", "0763-22210006"},
                 {"JG07", "虎门包装", "虎门包装厂", "0769-22210007"},
                 {"JG08", "增城牛仔", "增城牛仔厂", "020-22210008"}});

    std::vector<std::vector<std::string>> staff;
    const Texts departments = {"裁剪车间", "车缝车间", "整烫车间", "包装车间", "质检部"};
    for (std::size_t i = 0; i < kStaff.size(); ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "YG%03d", int(i + 1));
        staff.push_back({id, kStaff[i], departments[i % departments.size()]});
    }
    InsertFixed("Stuf", {"Stuf_No", "Stuf_Na", "Dept"}, staff);
}

// Writes units, caption sets and material classes with InsertFixed, then 300 materials through a
// RowInserter. The materials do not go into m_pools.
void DemoGenerator::FillMaterials()
{
    InsertFixed(
        "m_Unit", {"UnitCode", "PurUnit", "HLUnit"},
        {{"M", "米", "米"}, {"KG", "公斤", "克"}, {"PCS", "个", "个"}, {"YD", "码", "米"}, {"ROLL", "卷", "米"}});
    InsertFixed("DictFieldDesc", {"DescField", "F1", "F2", "F3", "F4", "F5"},
                {{"D1", "颜色", "门幅", "克重", "成分", ""},
                 {"D2", "颜色", "规格", "", "", ""},
                 {"D3", "颜色", "规格", "长度", "品牌", "型号"}});
    struct MaterialClass {
        std::string no, name, type, descField;
    };
    const std::vector<MaterialClass> classes = {
        {"ML01", "全棉平纹布", "面料", "D1"},   {"ML02", "涤纶斜纹布", "面料", "D1"},
        {"ML03", "羊毛呢", "面料", "D1"},       {"LL01", "涤纶里布", "里料", "D1"},
        {"FL01", "有纺衬", "辅料", "D2"},       {"FL02", "织唛", "辅料", "D2"},
        {"NK01", "树脂纽扣", "纽扣", "D2"},     {"NK02", "金属四合扣", "纽扣", "D3"},
        {"LS01", "金属拉链", "拉链", "D3"},     {"LS02", "尼龙拉链", "拉链", "D3"},
        {"BZ01", "包装胶袋", "包装材料", "D2"}, {"XL01", "涤纶缝纫线", "线", "D3"},
    };
    std::vector<std::vector<std::string>> rows;
    for (const MaterialClass& c : classes)
        rows.push_back({c.no, c.name, c.type, c.descField});
    InsertFixed("m_Material_No", {"Material_No", "Name", "Type", "RemarkCode"}, rows);

    DemoRandom random = DemoRandom::ForTable(m_options.seed, "m_Material");
    std::vector<std::string> columns = {"Material_ID", "Material_No", "MatNoShow", "MatNameShow", "UnitCode"};
    for (int f = 1; f <= 10; ++f)
        columns.push_back("F" + std::to_string(f));
    RowInserter insert(m_db, "m_Material", columns);
    const Texts units = {"M", "KG", "PCS", "YD", "ROLL"};
    // The ids run across 65535, so they need more than 16 bits.
    constexpr int kFirstMaterialId = 65401;
    // Ids run from 65401 to 65700, and material i belongs to class i % 12; i = 0 shows as
    // "ML01-0001".
    for (int i = 0; i < 300; ++i) {
        const MaterialClass& c = classes[std::size_t(i) % classes.size()];
        const std::string color = random.Pick(kColors);
        insert.Int(0, kFirstMaterialId + i);
        insert.Text(1, c.no);
        char show[32];
        std::snprintf(show, sizeof show, "%s-%04d", c.no.c_str(), i + 1);
        insert.Text(2, show);
        insert.Text(3, color + c.name);
        // Fabric and lining classes always use metres; other classes pick any unit.
        insert.Text(4, c.type == "面料" || c.type == "里料" ? "M" : random.Pick(units));
        // The fields that the class's caption set names are filled, the others stay NULL.
        const std::string measure = std::to_string(1 + random.Below(30)) + "#";
        std::vector<std::string> values;
        if (c.descField == "D1") // 颜色, 门幅, 克重, 成分
            values = {color, std::to_string(140 + random.Below(20) * 5) + "cm",
                      std::to_string(80 + random.Below(300)) + "g",
                      random.Pick(Texts{"100%棉", "65%涤35%棉", "100%涤纶", "80%羊毛20%尼龙"})};
        else if (c.descField == "D2") // 颜色, 规格
            values = {color, measure};
        else // 颜色, 规格, 长度, 品牌, 型号
            values = {color, measure, std::to_string(10 + random.Below(60)) + "cm",
                      random.Pick(Texts{"YKK", "SBS", "自产"}), "M-" + Digits(random, 2)};
        // Binds all ten F columns for every row, so no value is carried over from the previous
        // material: D1 classes fill 4 columns, D2 classes 2 and the rest 5, and the remainder are
        // NULL.
        for (int f = 0; f < 10; ++f) {
            if (f < int(values.size()))
                insert.Text(5 + f, values[std::size_t(f)]);
            else
                insert.Null(5 + f);
        }
        insert.Insert();
    }
}

// Writes literal rows and records each row's first value as a pool key with day 0, for reference
// columns to pick later.
void DemoGenerator::InsertFixed(const std::string& table, const std::vector<std::string>& columns,
                                const std::vector<std::vector<std::string>>& rows)
{
    RowInserter insert(m_db, table, columns);
    Pool& pool = m_pools[table];
    for (const std::vector<std::string>& row : rows) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Short rows and empty strings both become NULL, so a fixed row cannot hold an empty
            // text.
            if (i < row.size() && !row[i].empty())
                insert.Text(int(i), row[i]);
            else
                insert.Null(int(i));
        }
        insert.Insert();
        // row.front() is the key; every row passed in has at least one value.
        pool.push_back({row.front(), 0});
    }
}

// ----- documents and their lines --------------------------------------------------------------

std::vector<DemoGenerator::ColumnPlan> DemoGenerator::PlanColumns(const std::string& table, bool document)
{
    // Walks the columns in schema order, and the checks run in a fixed order: first column,
    // reference, then type, then name. A referencing INT column therefore becomes a Reference and
    // not a Quantity. `document` adds 3% NULLs to references and bill dates, which line tables
    // never get.
    std::vector<ColumnPlan> plans;
    bool first = true;
    bool billDateSeen = false;
    for (const SqliteWriter::ColumnInfo& column : m_db.Columns(table)) {
        ColumnPlan plan;
        const std::string& name = column.name;
        const std::string& type = column.type;
        // The first column is always the row's key and is never looked up as a reference.
        const char* referenced = first ? nullptr : ReferencedTable(table, name);
        if (first) {
            plan.fill = type == "INT" ? Fill::IntKey : Fill::Key;
        } else if (referenced) {
            // A reference needs the referenced table to have been filled already; otherwise
            // generation stops with an error naming the column.
            const auto pool = m_pools.find(referenced);
            if (pool == m_pools.end() || pool->second.empty())
                throw ado::DbError(-1, QStringLiteral("demo"),
                                   QStringLiteral("%1.%2 refers to %3, which has no rows yet")
                                       .arg(QString::fromStdString(table), QString::fromStdString(name), referenced));
            plan.fill = Fill::Reference;
            plan.pool = &pool->second;
            plan.intReference = type == "INT";
            plan.nullPercent = document ? 3 : 0;
        } else if (type == "BIT") {
            plan.fill = name == "Posted" ? Fill::Posted : Fill::Finished;
        } else if (type == "DATE") {
            // The first DATE column that is not a named later date becomes the bill date. Every
            // DATE column after it is treated as a later date, 10% NULL.
            if (Contains(kLaterDateColumns, name) || billDateSeen) {
                plan.fill = Fill::LaterDate;
                plan.nullPercent = 10;
            } else {
                plan.fill = Fill::BillDate;
                plan.nullPercent = document ? 3 : 0;
                billDateSeen = true;
            }
        } else if (type == "DATETIME") {
            plan.fill = name == "PostedDate" || name == "PostDate" ? Fill::PostedStamp : Fill::Stamp;
            plan.nullPercent = 3;
        } else if (type == "MONEY" || name == "Moneys") {
            plan.fill = Fill::Amount;
        } else if (type.rfind("DECIMAL", 0) == 0) {
            plan.fill = Fill::Hours;
        } else if (type == "INT") {
            plan.fill = Fill::Quantity;
        } else if (name == "PostUser" || name == "PostedUser") {
            plan.fill = Fill::PostUser;
        } else if (Contains(kUserColumns, name)) {
            plan.fill = Fill::User;
            plan.list = &kStaff;
        } else if (name == "Remark") {
            plan.fill = Fill::Remark;
            plan.list = &kRemarks;
            plan.nullPercent = 40;
        } else if (Contains(kHandNumberColumns, name)) {
            plan.fill = Fill::HandNumber;
            plan.nullPercent = 15;
        } else if (name == "Property" || name == "Type" || name == "BankNo" || name == "Compress_Name"
                   || name == "Color") {
            plan.fill = Fill::List;
            plan.list = name == "Property" ? &kProperties
                        : name == "Type"   ? &kAttendanceTypes
                        : name == "BankNo" ? &kBanks
                        : name == "Color"  ? &kColors
                                           : &kGroups;
        } else if (name == "Chk_No") {
            plan.fill = Fill::Number;
        } else if (name == "AccountNo") {
            plan.fill = Fill::Account;
        } else if (name == "Procedue_No") {
            plan.fill = Fill::Procedure;
        } else if (name == "BomNo") {
            plan.fill = Fill::Serial;
        } else {
            // A column that no rule covers stops generation, so a schema change needs a matching
            // rule here.
            throw ado::DbError(-1, QStringLiteral("demo"),
                               QStringLiteral("No rule fills the column %1.%2")
                                   .arg(QString::fromStdString(table), QString::fromStdString(name)));
        }
        first = false;
        plans.push_back(plan);
    }
    return plans;
}

// A roll p from Below(100): p 0 to 3 gives today, 4 to 87 the last 90 days, 88 to 94 one to 30
// days ahead, and 95 to 99 from 90 to 359 days back. All of these stay within the precomputed
// range.
int DemoGenerator::RandomDay(DemoRandom& random) const
{
    const int p = random.Below(100);
    if (p < 4)
        return 0; // during today
    if (p < 88)
        return -random.Below(90); // the last 90 days
    if (p < 95)
        return 1 + random.Below(30); // dated ahead
    return -90 - random.Below(270);  // older
}

const std::string& DemoGenerator::DateText(int day) const
{
    // Clamps first, so any day maps to an entry; day -400 is index 0, day 90 is index 490, and day
    // 120 also gives index 490.
    return m_dates[std::size_t(std::clamp(day, m_firstDay, m_lastDay) - m_firstDay)];
}

std::string DemoGenerator::StampText(int day, DemoRandom& random) const
{
    char time[48];
    // The time of day runs from 08 to 19 hours, appended to the date with one blank between them.
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", 8 + random.Below(12), random.Below(60), random.Below(60));
    return DateText(day) + time;
}

// Plain keys are prefix + yyyyMMdd + 5-digit 1-based row number, 15 characters for a two-letter
// prefix. Rows 0 to 5 get odd forms instead, each checked against `width`.
std::string DemoGenerator::DocumentKey(const char* prefix, int day, int row, std::size_t width) const
{
    char number[16];
    std::snprintf(number, sizeof number, "%05d", row + 1);
    std::string date = DateText(day);
    date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
    const std::string plain = std::string(prefix) + date + number;
    // A few keys test the component's handling of blanks, length and quotes; each fits
    // `width` once its blanks are trimmed, as the dialogs write it into their result tables.
    const auto fitting = [&](const std::string& key) {
        std::size_t first = key.find_first_not_of(' '), last = key.find_last_not_of(' ');
        const std::size_t trimmed = first == std::string::npos ? 0 : last - first + 1;
        // Trimmed length is measured in bytes, which matters for row 5's full-width text. A width
        // of 0 accepts any key, and a key that does not fit becomes the plain key.
        return width == 0 || trimmed <= width ? key : plain;
    };
    switch (row) {
    case 0:
        // Row 0 uses the literal number 00005 between blanks, not its own row number; " CG00005 "
        // trims to 7 characters.
        return fitting(std::string(" ") + prefix + "00005 ");
    case 1:
        return fitting(std::string(prefix) + date + "-" + number + "-LONG");
    case 2:
        return fitting("O'K-0001");
    case 3:
        return fitting(plain + "  ");
    case 4: { // exactly as wide as the key column
        const std::string key = plain + "-";
        // With width 30 the 16-character key plain + "-" is padded with 14 'W' characters; with
        // width 15 it is cut back to the plain key.
        return key.size() < width ? key + std::string(width - key.size(), 'W') : key.substr(0, width);
    }
    case 5:
        // Seven ASCII characters become 21 bytes, which fit width 30 but fall back to the plain
        // key at width 15.
        return fitting(FullWidth(prefix + std::string(number)));
    default:
        return plain;
    }
}

void DemoGenerator::BindPlanned(RowInserter& insert, const std::vector<ColumnPlan>& plans, DemoRandom& random, int day,
                                int row, const std::string& key)
{
    // One roll per row, shared by Posted, PostedStamp and PostUser, so they agree: under 45 gives
    // posted, 45 to 84 not posted, and the rest NULL.
    const int postedRoll = random.Below(100);
    const int posted = postedRoll < 45 ? 1 : postedRoll < 85 ? 0 : -1; // -1: NULL
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const ColumnPlan& plan = plans[i];
        const int column = int(i);
        // The NULL chance is drawn before the rule; a column planned to be NULL skips its own
        // draws, which shifts every later value of this table's stream.
        if (plan.nullPercent > 0 && random.Chance(plan.nullPercent)) {
            insert.Null(column);
            continue;
        }
        switch (plan.fill) {
        case Fill::Key:
            insert.Text(column, key);
            break;
        case Fill::IntKey:
            insert.Int(column, row + 1);
            break;
        case Fill::Reference: {
            // INT references parse the pool key as a number, which relies on those pools holding
            // digit-only keys such as the MachiningType ids.
            const PoolEntry& entry = random.Pick(*plan.pool);
            if (plan.intReference)
                insert.Int(column, std::stoll(entry.key));
            else
                insert.Text(column, entry.key);
            break;
        }
        case Fill::Posted:
            if (posted < 0)
                insert.Null(column);
            else
                insert.Int(column, posted);
            break;
        case Fill::Finished: {
            const int roll = random.Below(100);
            if (roll < 15)
                insert.Null(column);
            else
                insert.Int(column, roll < 50 ? 1 : 0);
            break;
        }
        case Fill::BillDate:
            insert.Text(column, DateText(day));
            break;
        case Fill::LaterDate:
            insert.Text(column, DateText(day + 3 + random.Below(40)));
            break;
        case Fill::Stamp:
            insert.Text(column, StampText(day, random));
            break;
        case Fill::PostedStamp:
            if (posted == 1)
                insert.Text(column, StampText(std::min(day + random.Below(4), std::max(day, 0)), random));
            else
                insert.Null(column);
            break;
        case Fill::PostUser:
            if (posted == 1)
                insert.Text(column, kStaff[std::size_t(random.Below(4))]); // the few who may post
            else
                insert.Null(column);
            break;
        case Fill::User:
        case Fill::Remark:
        case Fill::List:
            insert.Text(column, random.Pick(*plan.list));
            break;
        case Fill::HandNumber:
            insert.Text(column, "SG" + Digits(random, 6));
            break;
        case Fill::Amount:
            // Draws whole cents and divides by 100, giving values from 100.00 to below 50100.00.
            insert.Real(column, double(10000 + random.Below(5000000)) / 100.0);
            break;
        case Fill::Hours:
            // Half-hour steps from 0 to 12.
            insert.Real(column, double(random.Below(25)) / 2.0);
            break;
        case Fill::Quantity:
            insert.Int(column, 1 + random.Below(500));
            break;
        case Fill::Number:
            insert.Text(column, std::to_string(1 + random.Below(12)));
            break;
        case Fill::Account:
            insert.Text(column, "6222" + Digits(random, 15));
            break;
        case Fill::Procedure:
            insert.Text(column, "GX" + std::to_string(10 + random.Below(30)));
            break;
        case Fill::Serial:
            insert.Text(column, "BN" + Digits(random, 6));
            break;
        }
    }
}

// Writes the document rows, each with its own random day; the rows with their keys and days become
// this table's pool, which FillLines and later references use.
void DemoGenerator::FillDocuments(const char* table, const char* prefix)
{
    const std::vector<ColumnPlan> plans = PlanColumns(table, true);
    std::vector<std::string> names;
    for (const SqliteWriter::ColumnInfo& column : m_db.Columns(table))
        names.push_back(column.name);
    RowInserter insert(m_db, table, names);
    DemoRandom random = DemoRandom::ForTable(m_options.seed, table);
    // The key column is the first; its declared width, as in "VARCHAR(30)", or the narrower
    // column of the result table the table's dialog writes the picked keys into.
    const std::string keyType = m_db.Columns(table).front().type;
    const std::size_t open = keyType.find('(');
    // Reads the number after the first '(' in the key column's declared type, so "VARCHAR(30)"
    // gives 30; a type without a width gives 0, which means no limit.
    std::size_t keyWidth = open == std::string::npos ? 0 : std::size_t(std::atoi(keyType.c_str() + open + 1));
    if (const std::size_t result = ResultKeyWidth(table); result > 0)
        keyWidth = keyWidth == 0 ? result : std::min(keyWidth, result);
    Pool& pool = m_pools[table];
    // An empty largeTables list makes every document table large; otherwise the tables not listed
    // are capped at kSmallRows.
    const bool large = m_options.largeTables.isEmpty() || m_options.largeTables.contains(QLatin1String(table));
    const int rows = large ? m_options.rows : std::min(m_options.rows, DemoOptions::kSmallRows);
    pool.reserve(std::size_t(std::max(rows, 0)));
    for (int row = 0; row < rows; ++row) {
        const int day = RandomDay(random);
        // Tables without a prefix get keys "1", "2" and so on, from the row number.
        const std::string key = prefix ? DocumentKey(prefix, day, row, keyWidth) : std::to_string(row + 1);
        BindPlanned(insert, plans, random, day, row, key);
        insert.Insert();
        // The day is kept with the key so that line rows can be dated on their parent's day.
        pool.push_back({key, day});
    }
}

// Writes 0 to 3 lines per parent row in the parent's pool, dated on the parent's day. The parent
// key and a few fixed staff and date values are bound over what BindPlanned wrote, before each
// insert.
void DemoGenerator::FillLines(const char* table, const char* parentTable, const char* parentColumn)
{
    std::vector<ColumnPlan> plans = PlanColumns(table, false);
    std::vector<std::string> names;
    int parentIndex = -1;
    for (const SqliteWriter::ColumnInfo& column : m_db.Columns(table)) {
        if (column.name == parentColumn)
            parentIndex = int(names.size());
        names.push_back(column.name);
    }
    RowInserter insert(m_db, table, names);
    DemoRandom random = DemoRandom::ForTable(m_options.seed, table);
    // The parent column and the staff of a sheet's lines are bound after the planned columns.
    const Pool parents = m_pools[parentTable];
    int line = 0;
    bool daysSplit = false;
    int bareSheets = 0;
    for (std::size_t p = 0; p < parents.size(); ++p) {
        const PoolEntry& parent = parents[p];
        // Production orders without lines exist, and two process-count sheets of the last
        // month (not those with the keys made to test blanks, length and quotes); the other
        // documents always have some.
        bool bare = std::string(table) == "ProdAdd" && random.Chance(10);
        // At most two empty count sheets, both after the fourth sheet and dated within the last 27
        // days up to today.
        if (std::string(table) == "PDCount" && bareSheets < 2 && p >= 4 && parent.day <= 0 && parent.day > -28) {
            bare = true;
            ++bareSheets;
        }
        const int count = bare ? 0 : 1 + random.Below(3);
        // One attendance sheet of the last weeks, registered by one person, has its last line
        // dated a day earlier than the others.
        const bool splitDays =
            !daysSplit && std::string(table) == "SaPGMDetail" && count >= 2 && parent.day >= -20 && parent.day <= -2;
        // Only the first parent that qualifies (2 or more lines, dated 2 to 20 days back) gets
        // split dates; the flag stops any later sheet.
        daysSplit = daysSplit || splitDays;
        for (int i = 0; i < count; ++i) {
            BindPlanned(insert, plans, random, parent.day, line, std::string());
            // Overwrites whatever the plan bound for the parent column, usually a random Reference
            // pick, with the real parent key.
            insert.Text(parentIndex, parent.key);
            // For Add_User, 90% of lines (and every line of the split sheet) name staff member p %
            // 20, so a sheet mostly has one registrar; the split sheet's last line is dated a day
            // earlier.
            for (std::size_t c = 0; c < names.size(); ++c) {
                // Mostly one person registers all lines of a sheet.
                if (names[c] == "Add_User" && (!random.Chance(10) || splitDays))
                    insert.Text(int(c), kStaff[p % kStaff.size()]);
                if (names[c] == "Add_Date" && splitDays && i == count - 1)
                    insert.Text(int(c), DateText(parent.day - 1));
            }
            insert.Insert();
            ++line;
        }
    }
}

} // namespace demo
