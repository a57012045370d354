-- Demo database of the garment suite: every table and column that the selection component
-- reads. Types are those of the suite's SQL Server schema in a spelling SQLite accepts.
-- Dates are kept as ISO text: 'YYYY-MM-DD' in DATE columns, 'YYYY-MM-DD HH:MM:SS' in DATETIME
-- columns. Every text column compares case-insensitively (COLLATE RTRIM), as the server does.
-- Tables read together through a derived table with SELECT * (Prod with Goods; JO_Bom with
-- Goods and four columns of Prod and Bom; SaPGMDetail with five columns of SalPGMMain) share
-- no column name, because the server refuses duplicate names in a derived table.

-- ===== Master data ===========================================================================

-- Material stores (warehouses).
CREATE TABLE m_Store (
    Store_ID      VARCHAR(20)  COLLATE RTRIM PRIMARY KEY,
    [Name]        VARCHAR(50)  COLLATE RTRIM,
    Addr          VARCHAR(100) COLLATE RTRIM,
    Tel           VARCHAR(30)  COLLATE RTRIM,
    MachType      VARCHAR(20)  COLLATE RTRIM,
    Suppier_ID    VARCHAR(15)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
);

-- Suppliers of materials and outside processing.
CREATE TABLE m_Supplier (
    Supplier_ID   VARCHAR(15)  COLLATE RTRIM PRIMARY KEY,
    ShortName     VARCHAR(30)  COLLATE RTRIM,
    [Name]        VARCHAR(100) COLLATE RTRIM,
    [Type]        VARCHAR(20)  COLLATE RTRIM,
    Region        VARCHAR(20)  COLLATE RTRIM,
    Country       VARCHAR(20)  COLLATE RTRIM,
    LinkMan       VARCHAR(20)  COLLATE RTRIM,
    Addr          VARCHAR(100) COLLATE RTRIM,
    Phone         VARCHAR(30)  COLLATE RTRIM,
    Fax           VARCHAR(30)  COLLATE RTRIM,
    MoneyType     VARCHAR(10)  COLLATE RTRIM,
    PayType       VARCHAR(20)  COLLATE RTRIM,
    DeliAddr      VARCHAR(100) COLLATE RTRIM
);

-- Customers (shops).
CREATE TABLE Customer (
    Customer_ID   VARCHAR(10)  COLLATE RTRIM PRIMARY KEY,
    Abbrev        VARCHAR(30)  COLLATE RTRIM,
    [Name]        VARCHAR(100) COLLATE RTRIM,
    Region        VARCHAR(20)  COLLATE RTRIM,
    [Group]       VARCHAR(20)  COLLATE RTRIM,
    Mathod        VARCHAR(20)  COLLATE RTRIM,
    Province      VARCHAR(20)  COLLATE RTRIM,
    City          VARCHAR(20)  COLLATE RTRIM,
    Sort          VARCHAR(20)  COLLATE RTRIM,
    [Level]       INT
);

-- Goods: the finished garment styles.
CREATE TABLE Goods (
    Goods_No      VARCHAR(20)  COLLATE RTRIM PRIMARY KEY,
    Goods_Name    VARCHAR(50)  COLLATE RTRIM,
    Brand         VARCHAR(20)  COLLATE RTRIM,
    Category      VARCHAR(20)  COLLATE RTRIM,
    [Range]       VARCHAR(20)  COLLATE RTRIM,
    Pattern       VARCHAR(20)  COLLATE RTRIM,
    [Year]        VARCHAR(10)  COLLATE RTRIM,
    Season        VARCHAR(10)  COLLATE RTRIM,
    Material      VARCHAR(20)  COLLATE RTRIM,
    Authorisation VARCHAR(20)  COLLATE RTRIM,
    Item          VARCHAR(20)  COLLATE RTRIM,
    Sex           VARCHAR(10)  COLLATE RTRIM,
    Unit          VARCHAR(10)  COLLATE RTRIM,
    Size_Class    VARCHAR(20)  COLLATE RTRIM,
    NewOld        DATE,
    UnitPrice     DECIMAL(18,2)
);

-- Finished-goods stores.
CREATE TABLE TurnOffStore (
    Store_ID      VARCHAR(20)  COLLATE RTRIM PRIMARY KEY,
    Abbrev        VARCHAR(30)  COLLATE RTRIM,
    Store_Name    VARCHAR(50)  COLLATE RTRIM,
    Address       VARCHAR(100) COLLATE RTRIM,
    KeyMan        VARCHAR(20)  COLLATE RTRIM,
    Tel1          VARCHAR(30)  COLLATE RTRIM,
    Tel2          VARCHAR(30)  COLLATE RTRIM,
    Fax           VARCHAR(30)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
);

-- Pack stores that hold blank material.
CREATE TABLE PackStore (
    Store_ID      VARCHAR(20)  COLLATE RTRIM PRIMARY KEY,
    Abbrev        VARCHAR(30)  COLLATE RTRIM,
    Store_Name    VARCHAR(50)  COLLATE RTRIM
);

-- Outside processing factories.
CREATE TABLE DictMachining (
    Machining_ID  VARCHAR(15)  COLLATE RTRIM PRIMARY KEY,
    Abbrev        VARCHAR(30)  COLLATE RTRIM,
    [Name]        VARCHAR(100) COLLATE RTRIM,
    Tel           VARCHAR(30)  COLLATE RTRIM
);

-- Processing types of material processing.
CREATE TABLE MachiningType (
    MachiningTypeID VARCHAR(20) COLLATE RTRIM PRIMARY KEY,
    TypeName      VARCHAR(50)  COLLATE RTRIM
);

-- Staff.
CREATE TABLE Stuf (
    Stuf_No       VARCHAR(15)  COLLATE RTRIM PRIMARY KEY,
    Stuf_Na       VARCHAR(20)  COLLATE RTRIM,
    Dept          VARCHAR(20)  COLLATE RTRIM
);

-- ===== Dictionaries ===========================================================================

-- Purchase order types.
CREATE TABLE DictPoType      (Po_Type   VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Customers as written on production orders and pattern sheets.
CREATE TABLE DictProdClient  (Client    VARCHAR(30) COLLATE RTRIM PRIMARY KEY);
-- Processing factories as written on production orders.
CREATE TABLE DictFactory     (Factory   VARCHAR(30) COLLATE RTRIM PRIMARY KEY);
-- Delivery methods of order forms.
CREATE TABLE DictDeliType    (DeliType  VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Payment types of payments and charge sheets.
CREATE TABLE DictQiv_PayType (PayType   VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Payment terms of suppliers.
CREATE TABLE DictPayType     (PayType   VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Supplier and material classes.
CREATE TABLE DictMa_Type     ([Type]    VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Countries.
CREATE TABLE DictCountry     (Country   VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Currencies.
CREATE TABLE DictMoneyType   (MoneyType VARCHAR(10) COLLATE RTRIM PRIMARY KEY);
-- Sales regions.
CREATE TABLE DictRegion      (Region    VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Customer groups.
CREATE TABLE DictGroup       ([Group]   VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Ways of doing business (own shop, franchise, ...).
CREATE TABLE DictMathod      (Mathod    VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Provinces.
CREATE TABLE DictProvince    (Province  VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Cities.
CREATE TABLE DictCity        (City      VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Customer classes.
CREATE TABLE DictSort        (Sort      VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Brands.
CREATE TABLE DictBrand       (Brand     VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Goods categories.
CREATE TABLE DictCategory    (Category  VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Product ranges.
CREATE TABLE DictRange       ([Range]   VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Cuts.
CREATE TABLE DictPattern     (Pattern   VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Collection years.
CREATE TABLE DictYear        ([Year]    VARCHAR(10) COLLATE RTRIM PRIMARY KEY);
-- Seasons.
CREATE TABLE DictSeason      (Season    VARCHAR(10) COLLATE RTRIM PRIMARY KEY);
-- Main fabrics.
CREATE TABLE DictMaterial    (Material  VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Licences.
CREATE TABLE DictAuthorisation (Authorisation VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Product lines.
CREATE TABLE DictItem        (Item      VARCHAR(20) COLLATE RTRIM PRIMARY KEY);
-- Gender of a style.
CREATE TABLE DictSex         (Sex       VARCHAR(10) COLLATE RTRIM PRIMARY KEY);
-- Units of goods.
CREATE TABLE DictUnit        (Unit      VARCHAR(10) COLLATE RTRIM PRIMARY KEY);
-- Size classes.
CREATE TABLE DictSize        (Size_Class VARCHAR(20) COLLATE RTRIM PRIMARY KEY);

-- ===== Materials ==============================================================================

-- Units of purchase and of stock keeping.
CREATE TABLE m_Unit (
    UnitCode      VARCHAR(10)  COLLATE RTRIM PRIMARY KEY,
    PurUnit       VARCHAR(10)  COLLATE RTRIM,
    HLUnit        VARCHAR(10)  COLLATE RTRIM
);

-- Material class numbers, with the class and the caption set of their description fields.
CREATE TABLE m_Material_No (
    Material_No   VARCHAR(20)  COLLATE RTRIM PRIMARY KEY,
    [Name]        VARCHAR(50)  COLLATE RTRIM,
    [Type]        VARCHAR(20)  COLLATE RTRIM,
    RemarkCode    VARCHAR(10)  COLLATE RTRIM
);

-- Captions of the ten description fields, one caption set per row.
CREATE TABLE DictFieldDesc (
    DescField     VARCHAR(10)  COLLATE RTRIM PRIMARY KEY,
    F1 VARCHAR(20) COLLATE RTRIM, F2 VARCHAR(20) COLLATE RTRIM, F3 VARCHAR(20) COLLATE RTRIM,
    F4 VARCHAR(20) COLLATE RTRIM, F5 VARCHAR(20) COLLATE RTRIM, F6 VARCHAR(20) COLLATE RTRIM,
    F7 VARCHAR(20) COLLATE RTRIM, F8 VARCHAR(20) COLLATE RTRIM, F9 VARCHAR(20) COLLATE RTRIM,
    F10 VARCHAR(20) COLLATE RTRIM
);

-- Materials: fabrics, trims and accessories with their free description fields.
CREATE TABLE m_Material (
    Material_ID   INT PRIMARY KEY,
    Material_No   VARCHAR(20)  COLLATE RTRIM,
    MatNoShow     VARCHAR(30)  COLLATE RTRIM,
    MatNameShow   VARCHAR(50)  COLLATE RTRIM,
    UnitCode      VARCHAR(10)  COLLATE RTRIM,
    F1 VARCHAR(30) COLLATE RTRIM, F2 VARCHAR(30) COLLATE RTRIM, F3 VARCHAR(30) COLLATE RTRIM,
    F4 VARCHAR(30) COLLATE RTRIM, F5 VARCHAR(30) COLLATE RTRIM, F6 VARCHAR(30) COLLATE RTRIM,
    F7 VARCHAR(30) COLLATE RTRIM, F8 VARCHAR(30) COLLATE RTRIM, F9 VARCHAR(30) COLLATE RTRIM,
    F10 VARCHAR(30) COLLATE RTRIM
);

-- ===== Warehouse bills ========================================================================

-- Production material returns (退料单).
CREATE TABLE m_Back (
    m_Back_No     VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE RTRIM,
    CreateDate    DATE,
    Store_ID      VARCHAR(20)  COLLATE RTRIM,
    WorkShop      VARCHAR(15)  COLLATE RTRIM,
    Prod_No       VARCHAR(30)  COLLATE RTRIM,
    CreateUser    VARCHAR(20)  COLLATE RTRIM,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Production material issues (领料单).
CREATE TABLE m_Usher (
    m_Usher_No    VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE RTRIM,
    UsherDate     DATE,
    Store_ID      VARCHAR(20)  COLLATE RTRIM,
    WorkShop      VARCHAR(15)  COLLATE RTRIM,
    Prod_No       VARCHAR(30)  COLLATE RTRIM,
    CreateUser    VARCHAR(20)  COLLATE RTRIM,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Purchase orders (采购单).
CREATE TABLE PO (
    PO_No         VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Self_No       VARCHAR(30)  COLLATE RTRIM,
    CreateDate    DATE,
    ArriveDate    DATE,
    Po_Type       VARCHAR(20)  COLLATE RTRIM,
    Supplier_ID   VARCHAR(15)  COLLATE RTRIM,
    CreateUser    VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Finished      BIT,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Purchase receipts (采购收货单); the supplier is that of the purchase order.
CREATE TABLE PoAccept (
    PoAccept_No   VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Self_No       VARCHAR(30)  COLLATE RTRIM,
    Add_Date      DATE,
    Po_No         VARCHAR(30)  COLLATE RTRIM,
    Store_ID      VARCHAR(20)  COLLATE RTRIM,
    Add_User      VARCHAR(20)  COLLATE RTRIM,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Purchase returns (采购退料单); the supplier is that of the purchase order.
CREATE TABLE PoBack (
    PoBack_No     VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Self_No       VARCHAR(30)  COLLATE RTRIM,
    Add_Date      DATE,
    Po_No         VARCHAR(30)  COLLATE RTRIM,
    Store_ID      VARCHAR(20)  COLLATE RTRIM,
    Add_User      VARCHAR(20)  COLLATE RTRIM,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Stock counts (盘点单).
CREATE TABLE Ma_Stk_Chk (
    Ma_Stk_Chk_Data_No VARCHAR(30) COLLATE RTRIM PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE RTRIM,
    Chk_Date      DATE,
    Chk_No        VARCHAR(10)  COLLATE RTRIM,
    Store_ID      VARCHAR(20)  COLLATE RTRIM,
    Chk_User      VARCHAR(20)  COLLATE RTRIM,
    Add_Date      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Stock gains and losses (损益单).
CREATE TABLE Ma_Stock_Set (
    Ma_Stock_Set_No VARCHAR(30) COLLATE RTRIM PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE RTRIM,
    Add_Date      DATE,
    Store_ID      VARCHAR(20)  COLLATE RTRIM,
    Add_User      VARCHAR(20)  COLLATE RTRIM,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Store transfers out (调出单).
CREATE TABLE Ma_Swap_Out (
    Ma_Swap_Out_No VARCHAR(30) COLLATE RTRIM PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE RTRIM,
    Add_Date      DATE,
    Out_Store_ID  VARCHAR(20)  COLLATE RTRIM,
    In_Store_ID   VARCHAR(20)  COLLATE RTRIM,
    Add_User      VARCHAR(20)  COLLATE RTRIM,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Store transfers in (调入单), each against a transfer out.
CREATE TABLE Ma_Swap_In (
    Ma_Swap_In_No VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    HandNo        VARCHAR(30)  COLLATE RTRIM,
    Add_Date      DATE,
    Out_Store_ID  VARCHAR(20)  COLLATE RTRIM,
    In_Store_ID   VARCHAR(20)  COLLATE RTRIM,
    Ma_Swap_Out_No VARCHAR(30) COLLATE RTRIM,
    Add_User      VARCHAR(20)  COLLATE RTRIM,
    OpenDate      DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- ===== Production =============================================================================

-- Production orders (生产单). No column may be named as one of Goods.
CREATE TABLE Prod (
    Prod_No       VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Jo            VARCHAR(30)  COLLATE RTRIM,
    Factory       VARCHAR(30)  COLLATE RTRIM,
    Client        VARCHAR(30)  COLLATE RTRIM,
    Order_No      VARCHAR(30)  COLLATE RTRIM,
    Purchase_ID   VARCHAR(30)  COLLATE RTRIM,
    Other_No      VARCHAR(30)  COLLATE RTRIM,
    Add_Date      DATETIME,
    Deli_Date     DATE,
    Increase      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Finished      BIT,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Lines of production orders: the goods made under each order.
CREATE TABLE ProdAdd (
    ProdAdd_ID    INT PRIMARY KEY,
    Prod_No       VARCHAR(30)  COLLATE RTRIM,
    Goods_No      VARCHAR(20)  COLLATE RTRIM,
    Color         VARCHAR(20)  COLLATE RTRIM,
    Qty           INT
) WITHOUT ROWID;
-- The searches of the warehouse bills read each order's goods by order number.
CREATE INDEX IX_ProdAdd_Prod_No ON ProdAdd (Prod_No, Goods_No);

-- Pattern sheets (版单): the bill of material of a style.
CREATE TABLE Bom (
    Bom_ID        INT PRIMARY KEY,
    BomNo         VARCHAR(30)  COLLATE RTRIM,
    Goods_No      VARCHAR(20)  COLLATE RTRIM,
    Property      VARCHAR(20)  COLLATE RTRIM,
    Client        VARCHAR(30)  COLLATE RTRIM,
    CreateDate    DATE,
    DeliDate      DATE,
    InputDate     DATETIME,
    AddUser       VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Bulk-production material checks (大货核料). No column may be named as one of Goods, nor
-- JO, Client, Factory or BomNo.
CREATE TABLE JO_Bom (
    Jo_Bom_ID     INT PRIMARY KEY,
    Prod_No       VARCHAR(30)  COLLATE RTRIM,
    Bom_ID        INT,
    CreateDate    DATE,
    Input_Date    DATETIME,
    AddUser       VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Production plans (生产计划单).
CREATE TABLE PlanSet (
    PlanNo        VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Self_No       VARCHAR(30)  COLLATE RTRIM,
    Purchase_ID   VARCHAR(30)  COLLATE RTRIM,
    PlanDate      DATE,
    AddDate       DATETIME,
    AddUser       VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Customer order forms (订单表).
CREATE TABLE QivOrderForm (
    OrderID       VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Customer_ID   VARCHAR(10)  COLLATE RTRIM,
    Order_Date    DATE,
    DeliType      VARCHAR(20)  COLLATE RTRIM,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- ===== Process outsourcing ====================================================================

-- Processing commands to outside factories (工序加工指令单).
CREATE TABLE ProcedueCommand (
    Command_ID    VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Machining_ID  VARCHAR(15)  COLLATE RTRIM,
    Prod_No       VARCHAR(30)  COLLATE RTRIM,
    Procedue_No   VARCHAR(15)  COLLATE RTRIM,
    Command_Date  DATE,
    Finished_Date DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Goods sent out to a processing factory (工序加工发出单).
CREATE TABLE ProcedueSendOut (
    SendOut_ID    VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Machining_ID  VARCHAR(15)  COLLATE RTRIM,
    Command_ID    VARCHAR(30)  COLLATE RTRIM,
    Prod_No       VARCHAR(30)  COLLATE RTRIM,
    Procedue_No   VARCHAR(15)  COLLATE RTRIM,
    SendOut_Date  DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Processed goods taken back from a factory (工序加工回收单).
CREATE TABLE ProcedueCallBack (
    CallBack_ID   VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Machining_ID  VARCHAR(15)  COLLATE RTRIM,
    Command_ID    VARCHAR(30)  COLLATE RTRIM,
    Prod_No       VARCHAR(30)  COLLATE RTRIM,
    Procedue_No   VARCHAR(15)  COLLATE RTRIM,
    CallBack_Date DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- ===== Finished-goods store ===================================================================

-- Packing lists (成品装箱单).
CREATE TABLE TurnOffBox (
    Box_ID        VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Customer_ID   VARCHAR(10)  COLLATE RTRIM,
    Box_Date      DATE,
    Pay_Date      DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Deliveries to customers (成品出货单).
CREATE TABLE TurnOffDelivery (
    Delivery_ID   VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Customer_ID   VARCHAR(10)  COLLATE RTRIM,
    Delivery_Date DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Receipts into a finished-goods store (成品入仓单).
CREATE TABLE TurnOffReceipt (
    Receipt_ID    VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Store_ID      VARCHAR(20)  COLLATE RTRIM,
    Receipt_Date  DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- ===== Material processing (posting date and user kept as PostDate, PostUser) ================

-- Processing compositions (物料加工组成单).
CREATE TABLE MachiningComposing (
    MachiningComposingID VARCHAR(30) COLLATE RTRIM PRIMARY KEY,
    MachiningTypeID VARCHAR(20) COLLATE RTRIM,
    AddDate       DATETIME,
    AddUser       VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostDate      DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Material processing commands to suppliers (物料加工指令单).
CREATE TABLE MachiningDictate (
    MachiningDictateID VARCHAR(30) COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Supplier_ID   VARCHAR(15)  COLLATE RTRIM,
    MachiningTypeID VARCHAR(20) COLLATE RTRIM,
    AddDate       DATE,
    OpenDate      DATETIME,
    AddUser       VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostDate      DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Materials sent out for processing (物料加工发出单).
CREATE TABLE MachiningSend (
    MachiningSendID VARCHAR(30) COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    MachiningDictateID VARCHAR(30) COLLATE RTRIM,
    Supplier_ID   VARCHAR(15)  COLLATE RTRIM,
    Store_ID      VARCHAR(20)  COLLATE RTRIM,
    MachiningSendDate DATE,
    AddDate       DATETIME,
    AddUser       VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostDate      DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Processed materials taken back (物料加工回收单).
CREATE TABLE MachiningBack (
    MachiningBackID VARCHAR(30) COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    MachiningDictateID VARCHAR(30) COLLATE RTRIM,
    Supplier_ID   VARCHAR(15)  COLLATE RTRIM,
    Store_ID      VARCHAR(20)  COLLATE RTRIM,
    MachiningBackDate DATE,
    AddDate       DATETIME,
    AddUser       VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostDate      DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- ===== Payments, charges, balances, attendance ================================================

-- Payments to suppliers (付款单).
CREATE TABLE QIV_Pays (
    Pay_No        VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Supplier_ID   VARCHAR(15)  COLLATE RTRIM,
    PayType       VARCHAR(20)  COLLATE RTRIM,
    Purchase_ID   VARCHAR(30)  COLLATE RTRIM,
    Pay_Date      DATE,
    Add_Date      DATETIME,
    AddUser       VARCHAR(20)  COLLATE RTRIM,
    Moneys        MONEY,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Payments to processing factories (加工付款单).
CREATE TABLE ProceduePays (
    Pay_ID        VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    PayType       VARCHAR(20)  COLLATE RTRIM,
    Machining_ID  VARCHAR(15)  COLLATE RTRIM,
    Pay_Date      DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Moneys        MONEY,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Charge apportioning sheets (费用摊销单).
CREATE TABLE ChargeRepartition (
    Charge_ID     VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    PayType       VARCHAR(20)  COLLATE RTRIM,
    BankNo        VARCHAR(50)  COLLATE RTRIM,
    AccountNo     VARCHAR(30)  COLLATE RTRIM,
    Charge_Date   DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Moneys        MONEY,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Production gain and loss sheets (生产损益单); the input date column is spelled Inpu_Date.
CREATE TABLE ProdBalance (
    Balance_ID    VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Prod_No       VARCHAR(30)  COLLATE RTRIM,
    Balance_Date  DATE,
    Inpu_Date     DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Attendance sheets (考勤记录).
CREATE TABLE SalPGMMain (
    SalPGM_No     VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    [Type]        VARCHAR(10)  COLLATE RTRIM,
    Add_Date      DATE,
    Add_User      VARCHAR(20)  COLLATE RTRIM,
    Input_Date    DATETIME,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Attendance lines, one per employee and day. No column may be named Posted, Input_Date,
-- PostedDate, PostUser or Type.
CREATE TABLE SaPGMDetail (
    Detail_ID     INT PRIMARY KEY,
    SalPGM_No     VARCHAR(30)  COLLATE RTRIM,
    Stuf_No       VARCHAR(15)  COLLATE RTRIM,
    Add_Date      DATE,
    Add_User      VARCHAR(20)  COLLATE RTRIM,
    WorkHours     DECIMAL(18,2),
    OverHours     DECIMAL(18,2)
) WITHOUT ROWID;

-- ===== Blank material, staff groups, group registration =======================================

-- Blank-material use sheets (胚料领用单); the input date column is spelled Inpu_Date.
CREATE TABLE PackUseEmbryo (
    PackUse_ID    VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Prod_No       VARCHAR(30)  COLLATE RTRIM,
    Store_ID      VARCHAR(20)  COLLATE RTRIM,
    Use_Date      DATE,
    UseMan        VARCHAR(20)  COLLATE RTRIM,
    HandMan       VARCHAR(20)  COLLATE RTRIM,
    Inpu_Date     DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Staff groups (员工组合).
CREATE TABLE StufCompress (
    Compress_ID   VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Compress_Name VARCHAR(50)  COLLATE RTRIM,
    Add_Date      DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Group registration sheets (组登记单).
CREATE TABLE CmpRegister (
    Register_ID   VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Manual_ID     VARCHAR(30)  COLLATE RTRIM,
    Add_Date      DATE,
    Input_Date    DATETIME,
    Operator      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostedUser    VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- ===== Process counts =========================================================================

-- Process-count sheets (工序计数单).
CREATE TABLE PDCounts (
    PDCounts_No   VARCHAR(30)  COLLATE RTRIM PRIMARY KEY,
    Add_Date      DATETIME,
    Add_User      VARCHAR(20)  COLLATE RTRIM,
    Posted        BIT,
    PostedDate    DATETIME,
    PostUser      VARCHAR(20)  COLLATE RTRIM,
    Remark        VARCHAR(200) COLLATE RTRIM
) WITHOUT ROWID;

-- Lines of process-count sheets: pieces counted per production order, goods and employee.
CREATE TABLE PDCount (
    PDCount_ID    INT PRIMARY KEY,
    PDCounts_No   VARCHAR(30)  COLLATE RTRIM,
    Prod_No       VARCHAR(30)  COLLATE RTRIM,
    Goods_No      VARCHAR(20)  COLLATE RTRIM,
    Stuf_No       VARCHAR(15)  COLLATE RTRIM,
    Procedue_No   VARCHAR(15)  COLLATE RTRIM,
    Qty           INT
) WITHOUT ROWID;

-- ===== Indexes for the searches ===============================================================
-- The date columns the bill searches bound, and the goods number as the grouped order lines
-- give it (MAX() of a column compares without the column's collation).
CREATE INDEX IX_m_Back_CreateDate ON m_Back (CreateDate);
CREATE INDEX IX_m_Usher_UsherDate ON m_Usher (UsherDate);
CREATE INDEX IX_PoAccept_Add_Date ON PoAccept (Add_Date);
CREATE INDEX IX_PoBack_Add_Date ON PoBack (Add_Date);
CREATE INDEX IX_Ma_Stk_Chk_Chk_Date ON Ma_Stk_Chk (Chk_Date);
CREATE INDEX IX_Ma_Stock_Set_Add_Date ON Ma_Stock_Set (Add_Date);
CREATE INDEX IX_Ma_Swap_Out_Add_Date ON Ma_Swap_Out (Add_Date);
CREATE INDEX IX_Ma_Swap_In_Add_Date ON Ma_Swap_In (Add_Date);
CREATE INDEX IX_Goods_Goods_No_Binary ON Goods (Goods_No COLLATE BINARY, Goods_Name);
