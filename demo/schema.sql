-- Demo database of the garment suite: every table and column that the selection component
-- reads. Types are those of the suite's SQL Server schema in a spelling SQLite accepts.
-- Dates are kept as ISO text: 'YYYY-MM-DD' in DATE columns, 'YYYY-MM-DD HH:MM:SS' in DATETIME
-- columns. Every text column compares case-insensitively (COLLATE NOCASE), as the server does.
-- Tables read together through a derived table with SELECT * (Prod with Goods; JO_Bom with
-- Goods and four columns of Prod and Bom; SaPGMDetail with five columns of SalPGMMain) share
-- no column name, because the server refuses duplicate names in a derived table.

-- ===== Master data ===========================================================================

-- Material stores (warehouses).
CREATE TABLE m_Store (
    Store_ID      VARCHAR(20)  COLLATE NOCASE PRIMARY KEY,
    [Name]        VARCHAR(50)  COLLATE NOCASE,
    Addr          VARCHAR(100) COLLATE NOCASE,
    Tel           VARCHAR(30)  COLLATE NOCASE,
    MachType      VARCHAR(20)  COLLATE NOCASE,
    Suppier_ID    VARCHAR(15)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
);

-- Suppliers of materials and outside processing.
CREATE TABLE m_Supplier (
    Supplier_ID   VARCHAR(15)  COLLATE NOCASE PRIMARY KEY,
    ShortName     VARCHAR(30)  COLLATE NOCASE,
    [Name]        VARCHAR(100) COLLATE NOCASE,
    [Type]        VARCHAR(20)  COLLATE NOCASE,
    Region        VARCHAR(20)  COLLATE NOCASE,
    Country       VARCHAR(20)  COLLATE NOCASE,
    LinkMan       VARCHAR(20)  COLLATE NOCASE,
    Addr          VARCHAR(100) COLLATE NOCASE,
    Phone         VARCHAR(30)  COLLATE NOCASE,
    Fax           VARCHAR(30)  COLLATE NOCASE,
    MoneyType     VARCHAR(10)  COLLATE NOCASE,
    PayType       VARCHAR(20)  COLLATE NOCASE,
    DeliAddr      VARCHAR(100) COLLATE NOCASE
);

-- Customers (shops).
CREATE TABLE Customer (
    Customer_ID   VARCHAR(10)  COLLATE NOCASE PRIMARY KEY,
    Abbrev        VARCHAR(30)  COLLATE NOCASE,
    [Name]        VARCHAR(100) COLLATE NOCASE,
    Region        VARCHAR(20)  COLLATE NOCASE,
    [Group]       VARCHAR(20)  COLLATE NOCASE,
    Mathod        VARCHAR(20)  COLLATE NOCASE,
    Province      VARCHAR(20)  COLLATE NOCASE,
    City          VARCHAR(20)  COLLATE NOCASE,
    Sort          VARCHAR(20)  COLLATE NOCASE,
    [Level]       INT
);

-- Goods: the finished garment styles.
CREATE TABLE Goods (
    Goods_No      VARCHAR(20)  COLLATE NOCASE PRIMARY KEY,
    Goods_Name    VARCHAR(50)  COLLATE NOCASE,
    Brand         VARCHAR(20)  COLLATE NOCASE,
    Category      VARCHAR(20)  COLLATE NOCASE,
    [Range]       VARCHAR(20)  COLLATE NOCASE,
    Pattern       VARCHAR(20)  COLLATE NOCASE,
    [Year]        VARCHAR(10)  COLLATE NOCASE,
    Season        VARCHAR(10)  COLLATE NOCASE,
    Material      VARCHAR(20)  COLLATE NOCASE,
    Authorisation VARCHAR(20)  COLLATE NOCASE,
    Item          VARCHAR(20)  COLLATE NOCASE,
    Sex           VARCHAR(10)  COLLATE NOCASE,
    Unit          VARCHAR(10)  COLLATE NOCASE,
    Size_Class    VARCHAR(20)  COLLATE NOCASE,
    NewOld        DATE,
    UnitPrice     DECIMAL(18,2)
);

-- Finished-goods stores.
CREATE TABLE TurnOffStore (
    Store_ID      VARCHAR(20)  COLLATE NOCASE PRIMARY KEY,
    Abbrev        VARCHAR(30)  COLLATE NOCASE,
    Store_Name    VARCHAR(50)  COLLATE NOCASE,
    Address       VARCHAR(100) COLLATE NOCASE,
    KeyMan        VARCHAR(20)  COLLATE NOCASE,
    Tel1          VARCHAR(30)  COLLATE NOCASE,
    Tel2          VARCHAR(30)  COLLATE NOCASE,
    Fax           VARCHAR(30)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
);

-- Pack stores that hold blank material.
CREATE TABLE PackStore (
    Store_ID      VARCHAR(20)  COLLATE NOCASE PRIMARY KEY,
    Abbrev        VARCHAR(30)  COLLATE NOCASE,
    Store_Name    VARCHAR(50)  COLLATE NOCASE
);

-- Outside processing factories.
CREATE TABLE DictMachining (
    Machining_ID  VARCHAR(15)  COLLATE NOCASE PRIMARY KEY,
    Abbrev        VARCHAR(30)  COLLATE NOCASE,
    [Name]        VARCHAR(100) COLLATE NOCASE,
    Tel           VARCHAR(30)  COLLATE NOCASE
);

-- Processing types of material processing.
CREATE TABLE MachiningType (
    MachiningTypeID VARCHAR(20) COLLATE NOCASE PRIMARY KEY,
    TypeName      VARCHAR(50)  COLLATE NOCASE
);

-- Staff.
CREATE TABLE Stuf (
    Stuf_No       VARCHAR(15)  COLLATE NOCASE PRIMARY KEY,
    Stuf_Na       VARCHAR(20)  COLLATE NOCASE,
    Dept          VARCHAR(20)  COLLATE NOCASE
);

-- ===== Dictionaries ===========================================================================

-- Purchase order types.
CREATE TABLE DictPoType      (Po_Type   VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Customers as written on production orders and pattern sheets.
CREATE TABLE DictProdClient  (Client    VARCHAR(30) COLLATE NOCASE PRIMARY KEY);
-- Processing factories as written on production orders.
CREATE TABLE DictFactory     (Factory   VARCHAR(30) COLLATE NOCASE PRIMARY KEY);
-- Delivery methods of order forms.
CREATE TABLE DictDeliType    (DeliType  VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Payment types of payments and charge sheets.
CREATE TABLE DictQiv_PayType (PayType   VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Payment terms of suppliers.
CREATE TABLE DictPayType     (PayType   VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Supplier and material classes.
CREATE TABLE DictMa_Type     ([Type]    VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Countries.
CREATE TABLE DictCountry     (Country   VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Currencies.
CREATE TABLE DictMoneyType   (MoneyType VARCHAR(10) COLLATE NOCASE PRIMARY KEY);
-- Sales regions.
CREATE TABLE DictRegion      (Region    VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Customer groups.
CREATE TABLE DictGroup       ([Group]   VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Ways of doing business (own shop, franchise, ...).
CREATE TABLE DictMathod      (Mathod    VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Provinces.
CREATE TABLE DictProvince    (Province  VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Cities.
CREATE TABLE DictCity        (City      VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Customer classes.
CREATE TABLE DictSort        (Sort      VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Brands.
CREATE TABLE DictBrand       (Brand     VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Goods categories.
CREATE TABLE DictCategory    (Category  VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Product ranges.
CREATE TABLE DictRange       ([Range]   VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Cuts.
CREATE TABLE DictPattern     (Pattern   VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Collection years.
CREATE TABLE DictYear        ([Year]    VARCHAR(10) COLLATE NOCASE PRIMARY KEY);
-- Seasons.
CREATE TABLE DictSeason      (Season    VARCHAR(10) COLLATE NOCASE PRIMARY KEY);
-- Main fabrics.
CREATE TABLE DictMaterial    (Material  VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Licences.
CREATE TABLE DictAuthorisation (Authorisation VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Product lines.
CREATE TABLE DictItem        (Item      VARCHAR(20) COLLATE NOCASE PRIMARY KEY);
-- Gender of a style.
CREATE TABLE DictSex         (Sex       VARCHAR(10) COLLATE NOCASE PRIMARY KEY);
-- Units of goods.
CREATE TABLE DictUnit        (Unit      VARCHAR(10) COLLATE NOCASE PRIMARY KEY);
-- Size classes.
CREATE TABLE DictSize        (Size_Class VARCHAR(20) COLLATE NOCASE PRIMARY KEY);

-- ===== Materials ==============================================================================

-- Units of purchase and of stock keeping.
CREATE TABLE m_Unit (
    UnitCode      VARCHAR(10)  COLLATE NOCASE PRIMARY KEY,
    PurUnit       VARCHAR(10)  COLLATE NOCASE,
    HLUnit        VARCHAR(10)  COLLATE NOCASE
);

-- Material class numbers, with the class and the caption set of their description fields.
CREATE TABLE m_Material_No (
    Material_No   VARCHAR(20)  COLLATE NOCASE PRIMARY KEY,
    [Name]        VARCHAR(50)  COLLATE NOCASE,
    [Type]        VARCHAR(20)  COLLATE NOCASE,
    RemarkCode    VARCHAR(10)  COLLATE NOCASE
);

-- Captions of the ten description fields, one caption set per row.
CREATE TABLE DictFieldDesc (
    DescField     VARCHAR(10)  COLLATE NOCASE PRIMARY KEY,
    F1 VARCHAR(20) COLLATE NOCASE, F2 VARCHAR(20) COLLATE NOCASE, F3 VARCHAR(20) COLLATE NOCASE,
    F4 VARCHAR(20) COLLATE NOCASE, F5 VARCHAR(20) COLLATE NOCASE, F6 VARCHAR(20) COLLATE NOCASE,
    F7 VARCHAR(20) COLLATE NOCASE, F8 VARCHAR(20) COLLATE NOCASE, F9 VARCHAR(20) COLLATE NOCASE,
    F10 VARCHAR(20) COLLATE NOCASE
);

-- Materials: fabrics, trims and accessories with their free description fields.
CREATE TABLE m_Material (
    Material_ID   INT PRIMARY KEY,
    Material_No   VARCHAR(20)  COLLATE NOCASE,
    MatNoShow     VARCHAR(30)  COLLATE NOCASE,
    MatNameShow   VARCHAR(50)  COLLATE NOCASE,
    UnitCode      VARCHAR(10)  COLLATE NOCASE,
    F1 VARCHAR(30) COLLATE NOCASE, F2 VARCHAR(30) COLLATE NOCASE, F3 VARCHAR(30) COLLATE NOCASE,
    F4 VARCHAR(30) COLLATE NOCASE, F5 VARCHAR(30) COLLATE NOCASE, F6 VARCHAR(30) COLLATE NOCASE,
    F7 VARCHAR(30) COLLATE NOCASE, F8 VARCHAR(30) COLLATE NOCASE, F9 VARCHAR(30) COLLATE NOCASE,
    F10 VARCHAR(30) COLLATE NOCASE
);

-- ===== Warehouse bills ========================================================================

-- Production material returns (退料单).
CREATE TABLE m_Back (
    m_Back_No     VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE NOCASE,
    CreateDate    DATE,
    Store_ID      VARCHAR(20)  COLLATE NOCASE,
    WorkShop      VARCHAR(15)  COLLATE NOCASE,
    Prod_No       VARCHAR(30)  COLLATE NOCASE,
    CreateUser    VARCHAR(20)  COLLATE NOCASE,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Production material issues (领料单).
CREATE TABLE m_Usher (
    m_Usher_No    VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE NOCASE,
    UsherDate     DATE,
    Store_ID      VARCHAR(20)  COLLATE NOCASE,
    WorkShop      VARCHAR(15)  COLLATE NOCASE,
    Prod_No       VARCHAR(30)  COLLATE NOCASE,
    CreateUser    VARCHAR(20)  COLLATE NOCASE,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Purchase orders (采购单).
CREATE TABLE PO (
    PO_No         VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Self_No       VARCHAR(30)  COLLATE NOCASE,
    CreateDate    DATE,
    ArriveDate    DATE,
    Po_Type       VARCHAR(20)  COLLATE NOCASE,
    Supplier_ID   VARCHAR(15)  COLLATE NOCASE,
    CreateUser    VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Finished      BIT,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Purchase receipts (采购收货单); the supplier is that of the purchase order.
CREATE TABLE PoAccept (
    PoAccept_No   VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Self_No       VARCHAR(30)  COLLATE NOCASE,
    Add_Date      DATE,
    Po_No         VARCHAR(30)  COLLATE NOCASE,
    Store_ID      VARCHAR(20)  COLLATE NOCASE,
    Add_User      VARCHAR(20)  COLLATE NOCASE,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Purchase returns (采购退料单); the supplier is that of the purchase order.
CREATE TABLE PoBack (
    PoBack_No     VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Self_No       VARCHAR(30)  COLLATE NOCASE,
    Add_Date      DATE,
    Po_No         VARCHAR(30)  COLLATE NOCASE,
    Store_ID      VARCHAR(20)  COLLATE NOCASE,
    Add_User      VARCHAR(20)  COLLATE NOCASE,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Stock counts (盘点单).
CREATE TABLE Ma_Stk_Chk (
    Ma_Stk_Chk_Data_No VARCHAR(30) COLLATE NOCASE PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE NOCASE,
    Chk_Date      DATE,
    Chk_No        VARCHAR(10)  COLLATE NOCASE,
    Store_ID      VARCHAR(20)  COLLATE NOCASE,
    Chk_User      VARCHAR(20)  COLLATE NOCASE,
    Add_Date      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Stock gains and losses (损益单).
CREATE TABLE Ma_Stock_Set (
    Ma_Stock_Set_No VARCHAR(30) COLLATE NOCASE PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE NOCASE,
    Add_Date      DATE,
    Store_ID      VARCHAR(20)  COLLATE NOCASE,
    Add_User      VARCHAR(20)  COLLATE NOCASE,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Store transfers out (调出单).
CREATE TABLE Ma_Swap_Out (
    Ma_Swap_Out_No VARCHAR(30) COLLATE NOCASE PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE NOCASE,
    Add_Date      DATE,
    Out_Store_ID  VARCHAR(20)  COLLATE NOCASE,
    In_Store_ID   VARCHAR(20)  COLLATE NOCASE,
    Add_User      VARCHAR(20)  COLLATE NOCASE,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Store transfers in (调入单), each against a transfer out.
CREATE TABLE Ma_Swap_In (
    Ma_Swap_In_No VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE NOCASE,
    Add_Date      DATE,
    Out_Store_ID  VARCHAR(20)  COLLATE NOCASE,
    In_Store_ID   VARCHAR(20)  COLLATE NOCASE,
    Ma_Swap_Out_No VARCHAR(30) COLLATE NOCASE,
    Add_User      VARCHAR(20)  COLLATE NOCASE,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- ===== Production =============================================================================

-- Production orders (生产单). No column may be named as one of Goods.
CREATE TABLE Prod (
    Prod_No       VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Jo            VARCHAR(30)  COLLATE NOCASE,
    Factory       VARCHAR(30)  COLLATE NOCASE,
    Client        VARCHAR(30)  COLLATE NOCASE,
    Order_No      VARCHAR(30)  COLLATE NOCASE,
    Purchase_ID   VARCHAR(30)  COLLATE NOCASE,
    Other_No      VARCHAR(30)  COLLATE NOCASE,
    Add_Date      DATETIME,
    Deli_Date     DATE,
    Increase      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Finished      BIT,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Lines of production orders: the goods made under each order.
CREATE TABLE ProdAdd (
    ProdAdd_ID    INT PRIMARY KEY,
    Prod_No       VARCHAR(30)  COLLATE NOCASE,
    Goods_No      VARCHAR(20)  COLLATE NOCASE,
    Color         VARCHAR(20)  COLLATE NOCASE,
    Qty           INT
) WITHOUT ROWID;
-- The searches of the warehouse bills read each order's goods by order number.
CREATE INDEX IX_ProdAdd_Prod_No ON ProdAdd (Prod_No, Goods_No);

-- Pattern sheets (版单): the bill of material of a style.
CREATE TABLE Bom (
    Bom_ID        INT PRIMARY KEY,
    BomNo         VARCHAR(30)  COLLATE NOCASE,
    Goods_No      VARCHAR(20)  COLLATE NOCASE,
    Property      VARCHAR(20)  COLLATE NOCASE,
    Client        VARCHAR(30)  COLLATE NOCASE,
    CreateDate    DATE,
    DeliDate      DATE,
    InputDate     DATETIME,
    AddUser       VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Bulk-production material checks (大货核料). No column may be named as one of Goods, nor
-- JO, Client, Factory or BomNo.
CREATE TABLE JO_Bom (
    Jo_Bom_ID     INT PRIMARY KEY,
    Prod_No       VARCHAR(30)  COLLATE NOCASE,
    Bom_ID        INT,
    CreateDate    DATE,
    Input_Date    DATETIME,
    AddUser       VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Production plans (生产计划单).
CREATE TABLE PlanSet (
    PlanNo        VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Self_No       VARCHAR(30)  COLLATE NOCASE,
    Purchase_ID   VARCHAR(30)  COLLATE NOCASE,
    PlanDate      DATE,
    AddDate       DATETIME,
    AddUser       VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Customer order forms (订单表).
CREATE TABLE QivOrderForm (
    OrderID       VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Customer_ID   VARCHAR(10)  COLLATE NOCASE,
    Order_Date    DATE,
    DeliType      VARCHAR(20)  COLLATE NOCASE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- ===== Process outsourcing ====================================================================

-- Processing commands to outside factories (工序加工指令单).
CREATE TABLE ProcedueCommand (
    Command_ID    VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Machining_ID  VARCHAR(15)  COLLATE NOCASE,
    Prod_No       VARCHAR(30)  COLLATE NOCASE,
    Procedue_No   VARCHAR(15)  COLLATE NOCASE,
    Command_Date  DATE,
    Finished_Date DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Goods sent out to a processing factory (工序加工发出单).
CREATE TABLE ProcedueSendOut (
    SendOut_ID    VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Machining_ID  VARCHAR(15)  COLLATE NOCASE,
    Command_ID    VARCHAR(30)  COLLATE NOCASE,
    Prod_No       VARCHAR(30)  COLLATE NOCASE,
    Procedue_No   VARCHAR(15)  COLLATE NOCASE,
    SendOut_Date  DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Processed goods taken back from a factory (工序加工回收单).
CREATE TABLE ProcedueCallBack (
    CallBack_ID   VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Machining_ID  VARCHAR(15)  COLLATE NOCASE,
    Command_ID    VARCHAR(30)  COLLATE NOCASE,
    Prod_No       VARCHAR(30)  COLLATE NOCASE,
    Procedue_No   VARCHAR(15)  COLLATE NOCASE,
    CallBack_Date DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- ===== Finished-goods store ===================================================================

-- Packing lists (成品装箱单).
CREATE TABLE TurnOffBox (
    Box_ID        VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Customer_ID   VARCHAR(10)  COLLATE NOCASE,
    Box_Date      DATE,
    Pay_Date      DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Deliveries to customers (成品出货单).
CREATE TABLE TurnOffDelivery (
    Delivery_ID   VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Customer_ID   VARCHAR(10)  COLLATE NOCASE,
    Delivery_Date DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Receipts into a finished-goods store (成品入仓单).
CREATE TABLE TurnOffReceipt (
    Receipt_ID    VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Store_ID      VARCHAR(20)  COLLATE NOCASE,
    Receipt_Date  DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- ===== Material processing (posting date and user kept as PostDate, PostUser) ================

-- Processing compositions (物料加工组成单).
CREATE TABLE MachiningComposing (
    MachiningComposingID VARCHAR(30) COLLATE NOCASE PRIMARY KEY,
    MachiningTypeID VARCHAR(20) COLLATE NOCASE,
    AddDate       DATETIME,
    AddUser       VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostDate      DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Material processing commands to suppliers (物料加工指令单).
CREATE TABLE MachiningDictate (
    MachiningDictateID VARCHAR(30) COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Supplier_ID   VARCHAR(15)  COLLATE NOCASE,
    MachiningTypeID VARCHAR(20) COLLATE NOCASE,
    AddDate       DATE,
    OpenDate      DATETIME,
    AddUser       VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostDate      DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Materials sent out for processing (物料加工发出单).
CREATE TABLE MachiningSend (
    MachiningSendID VARCHAR(30) COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    MachiningDictateID VARCHAR(30) COLLATE NOCASE,
    Supplier_ID   VARCHAR(15)  COLLATE NOCASE,
    Store_ID      VARCHAR(20)  COLLATE NOCASE,
    MachiningSendDate DATE,
    AddDate       DATETIME,
    AddUser       VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostDate      DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Processed materials taken back (物料加工回收单).
CREATE TABLE MachiningBack (
    MachiningBackID VARCHAR(30) COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    MachiningDictateID VARCHAR(30) COLLATE NOCASE,
    Supplier_ID   VARCHAR(15)  COLLATE NOCASE,
    Store_ID      VARCHAR(20)  COLLATE NOCASE,
    MachiningBackDate DATE,
    AddDate       DATETIME,
    AddUser       VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostDate      DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- ===== Payments, charges, balances, attendance ================================================

-- Payments to suppliers (付款单).
CREATE TABLE QIV_Pays (
    Pay_No        VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Supplier_ID   VARCHAR(15)  COLLATE NOCASE,
    PayType       VARCHAR(20)  COLLATE NOCASE,
    Purchase_ID   VARCHAR(30)  COLLATE NOCASE,
    Pay_Date      DATE,
    Add_Date      DATETIME,
    AddUser       VARCHAR(20)  COLLATE NOCASE,
    Moneys        MONEY,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Payments to processing factories (加工付款单).
CREATE TABLE ProceduePays (
    Pay_ID        VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    PayType       VARCHAR(20)  COLLATE NOCASE,
    Machining_ID  VARCHAR(15)  COLLATE NOCASE,
    Pay_Date      DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Moneys        MONEY,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Charge apportioning sheets (费用摊销单).
CREATE TABLE ChargeRepartition (
    Charge_ID     VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    PayType       VARCHAR(20)  COLLATE NOCASE,
    BankNo        VARCHAR(50)  COLLATE NOCASE,
    AccountNo     VARCHAR(30)  COLLATE NOCASE,
    Charge_Date   DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Moneys        MONEY,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Production gain and loss sheets (生产损益单); the input date column is spelled Inpu_Date.
CREATE TABLE ProdBalance (
    Balance_ID    VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Prod_No       VARCHAR(30)  COLLATE NOCASE,
    Balance_Date  DATE,
    Inpu_Date     DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Attendance sheets (考勤记录).
CREATE TABLE SalPGMMain (
    SalPGM_No     VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    [Type]        VARCHAR(10)  COLLATE NOCASE,
    Add_Date      DATE,
    Add_User      VARCHAR(20)  COLLATE NOCASE,
    Input_Date    DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Attendance lines, one per employee and day. No column may be named Posted, Input_Date,
-- PostedDate, PostUser or Type.
CREATE TABLE SaPGMDetail (
    Detail_ID     INT PRIMARY KEY,
    SalPGM_No     VARCHAR(30)  COLLATE NOCASE,
    Stuf_No       VARCHAR(15)  COLLATE NOCASE,
    Add_Date      DATE,
    Add_User      VARCHAR(20)  COLLATE NOCASE,
    WorkHours     DECIMAL(18,2),
    OverHours     DECIMAL(18,2)
) WITHOUT ROWID;

-- ===== Blank material, staff groups, group registration =======================================

-- Blank-material use sheets (胚料领用单); the input date column is spelled Inpu_Date.
CREATE TABLE PackUseEmbryo (
    PackUse_ID    VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Prod_No       VARCHAR(30)  COLLATE NOCASE,
    Store_ID      VARCHAR(20)  COLLATE NOCASE,
    Use_Date      DATE,
    UseMan        VARCHAR(20)  COLLATE NOCASE,
    HandMan       VARCHAR(20)  COLLATE NOCASE,
    Inpu_Date     DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Staff groups (员工组合).
CREATE TABLE StufCompress (
    Compress_ID   VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Compress_Name VARCHAR(50)  COLLATE NOCASE,
    Add_Date      DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Group registration sheets (组登记单).
CREATE TABLE CmpRegister (
    Register_ID   VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE NOCASE,
    Add_Date      DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- ===== Process counts =========================================================================

-- Process-count sheets (工序计数单).
CREATE TABLE PDCounts (
    PDCounts_No   VARCHAR(30)  COLLATE NOCASE PRIMARY KEY,
    Add_Date      DATETIME,
    Add_User      VARCHAR(20)  COLLATE NOCASE,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE NOCASE,
    Remark        VARCHAR(200) COLLATE NOCASE
) WITHOUT ROWID;

-- Lines of process-count sheets: pieces counted per production order, goods and employee.
CREATE TABLE PDCount (
    PDCount_ID    INT PRIMARY KEY,
    PDCounts_No   VARCHAR(30)  COLLATE NOCASE,
    Prod_No       VARCHAR(30)  COLLATE NOCASE,
    Goods_No      VARCHAR(20)  COLLATE NOCASE,
    Stuf_No       VARCHAR(15)  COLLATE NOCASE,
    Procedue_No   VARCHAR(15)  COLLATE NOCASE,
    Qty           INT
) WITHOUT ROWID;

-- ===== Indexes for the searches ===============================================================
-- The date columns the bill searches bound, and the goods number as the grouped order lines
-- give it (MAX() of a column compares without the column's NOCASE).
CREATE INDEX IX_m_Back_CreateDate ON m_Back (CreateDate);
CREATE INDEX IX_m_Usher_UsherDate ON m_Usher (UsherDate);
CREATE INDEX IX_PoAccept_Add_Date ON PoAccept (Add_Date);
CREATE INDEX IX_PoBack_Add_Date ON PoBack (Add_Date);
CREATE INDEX IX_Ma_Stk_Chk_Chk_Date ON Ma_Stk_Chk (Chk_Date);
CREATE INDEX IX_Ma_Stock_Set_Add_Date ON Ma_Stock_Set (Add_Date);
CREATE INDEX IX_Ma_Swap_Out_Add_Date ON Ma_Swap_Out (Add_Date);
CREATE INDEX IX_Ma_Swap_In_Add_Date ON Ma_Swap_In (Add_Date);
CREATE INDEX IX_Goods_Goods_No_Binary ON Goods (Goods_No COLLATE BINARY, Goods_Name);
