/* orvocss: the host's style data layouts.
 *
 * StyleDataBlock  what a host hands to Orvo_Export: a 14-byte header, sections
 *                 or extra items that the filter skips, then a StyleTable.
 * StyleListBlock  what Orvo_Import returns: a 16-byte header and StyleRecords
 *                 back to back.
 * StyleRecord     a 274-byte fixed header, the UTF-16 name (nameSize bytes,
 *                 terminator included), then AttributeRecords up to recordSize.
 *
 * All integers are little-endian and fields are unaligned: read a structure
 * with memcpy from the block, never through a cast pointer. Lengths are in
 * twips (1/20 point). Valid C and C++. */
#ifndef ORVOCSS_RECORDS_H
#define ORVOCSS_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#  define ORVO_STATIC_ASSERT(c, m) static_assert(c, m)
extern "C" {
#else
#  define ORVO_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

#pragma pack(push, 1)

typedef struct OrvoStyleDataHeader {
    uint16_t formatVersion;        /* 900 .. 1510 */
    uint16_t sectionCount;         /* at least 1 */
    uint32_t firstSectionOffset;   /* from the block start, at least 14 */
    uint16_t extraItemCount;       /* 0: the sections lead to the table */
    uint32_t firstExtraItemOffset; /* from the block start */
} OrvoStyleDataHeader;

/* A section: u16 name length L, u16 type (2), (L+1) UTF-16 units, u32 data
 * length M, M bytes. An extra item: 36 bytes whose u32 at offset 22 counts the
 * further bytes that follow them. */
#define ORVO_SECTION_TYPE_STYLES 2
#define ORVO_EXTRA_ITEM_SIZE     36
#define ORVO_EXTRA_ITEM_TAIL_OFFSET 22

typedef struct OrvoStyleTable {
    uint32_t unused;
    uint32_t tableSize;            /* 48 or less: no styles */
    uint16_t tableHeaderSize;      /* counted from offset 8 */
    uint8_t  reserved[26];
    uint16_t areaSize1;
    uint16_t areaSize2;
    uint16_t styleCount;
} OrvoStyleTable;
/* The first record starts at 8 + tableHeaderSize + areaSize1 + areaSize2. */

typedef struct OrvoStyleListHeader {
    uint32_t usedSize;             /* 16 plus all records */
    uint32_t headerSize;           /* 16 */
    uint32_t listTag;              /* 100 */
    uint32_t recordCount;
} OrvoStyleListHeader;

#define ORVO_LIST_HEADER_SIZE 16
#define ORVO_LIST_TAG         100

typedef struct OrvoStyleRecordHeader {
    uint32_t recordSize;           /*   0 header + name + attribute records */
    uint16_t styleKind;            /*   4 ORVO_KIND_* */
    uint8_t  reserved6[2];
    uint16_t parentIndex;          /*   8 base style's position in the table, from 1 */
    int16_t  fontSize;             /*  10 negative twips (12pt = -240) */
    uint8_t  reserved12[6];
    uint16_t fontWeight;           /*  18 700 bold, 400 normal */
    uint8_t  italic;               /*  20 */
    uint8_t  underline;            /*  21 */
    uint8_t  strikeout;            /*  22 */
    uint8_t  reserved23[5];
    char     fontName[32];         /*  28 ANSI, zero-filled, no terminator when full */
    uint8_t  reserved60[16];
    uint16_t fontNameWide[32];     /*  76 UTF-16, zero-filled */
    uint8_t  reserved140[2];
    uint32_t textColor;            /* 142 0x00BBGGRR; ORVO_TEXT_COLOR_UNSET */
    uint32_t backColor;            /* 146 0x00BBGGRR; ORVO_BACK_COLOR_UNSET(_REDUCED) */
    uint16_t paragraphFlags;       /* 150 ORVO_PARA_* and the alignment in bits 14-15 */
    int16_t  leftIndent;           /* 152 */
    int16_t  rightIndent;          /* 154 */
    int16_t  firstLineIndent;      /* 156 negative: hanging */
    int16_t  spaceBefore;          /* 158 */
    int16_t  spaceAfter;           /* 160 */
    uint16_t lineSpacing;          /* 162 percent, or twips with ORVO_LINE_SPACING_EXACT */
    uint16_t borderFlags;          /* 164 ORVO_BORDER_* */
    uint16_t borderWidth;          /* 166 */
    uint16_t borderDistance;       /* 168 */
    uint8_t  reserved170[42];
    uint16_t listType;             /* 212 ORVO_LIST_* */
    uint16_t listLevel;            /* 214 */
    uint8_t  listByteA;            /* 216 */
    uint16_t listWordA;            /* 217 */
    uint16_t listWordB;            /* 219 */
    uint16_t listWordC;            /* 221 */
    uint16_t listWordD;            /* 223 */
    uint8_t  bulletChar;           /* 225 */
    uint16_t listWordE;            /* 226 */
    uint8_t  reserved228[18];
    uint16_t nameSize;             /* 246 bytes of the name, terminator included */
    uint32_t charValidFlags;       /* 248 ORVO_CHAR_* */
    uint32_t paraValidFlags;       /* 252 ORVO_PV_* */
    uint8_t  reserved256[18];
} OrvoStyleRecordHeader;

#define ORVO_RECORD_HEADER_SIZE 274

/* Every attribute record starts with these five words. */
typedef struct OrvoAttributeRecord {
    uint32_t attrSize;             /* 20, 24 or 52 */
    uint32_t attrKind;             /* ORVO_ATTR_* kind */
    uint32_t attrCode;             /* ORVO_CODE_*: a value, or the unit of a measure */
    uint32_t attrParam;            /* 3 in a measure record, else 0 */
    uint32_t attrReserved;         /* 0 */
} OrvoAttributeRecord;

typedef struct OrvoMeasureRecord {
    OrvoAttributeRecord head;
    int32_t attrAmount;
} OrvoMeasureRecord;

#define ORVO_ATTR_SIZE       20
#define ORVO_MEASURE_SIZE    24
#define ORVO_TABLE_DISPLAY_SIZE 52
#define ORVO_MEASURE_PARAM   3

typedef struct OrvoTableCellExtension {
    int16_t  cellBorderLeft;       /*  0 bit 0x1 */
    int16_t  cellBorderTop;        /*  2 bit 0x2 */
    int16_t  cellBorderRight;      /*  4 bit 0x4 */
    int16_t  cellBorderBottom;     /*  6 bit 0x8 */
    int16_t  cellPaddingLeft;      /*  8 bit 0x10, 30 when not set */
    int16_t  cellPaddingTop;       /* 10 bit 0x20 */
    int16_t  cellPaddingRight;     /* 12 bit 0x40, 30 when not set */
    int16_t  cellPaddingBottom;    /* 14 bit 0x80 */
    uint32_t cellBackColor;        /* 16 bit 0x100, ORVO_BACK_COLOR_UNSET when not set */
    uint8_t  cellVerticalAlign;    /* 20 bit 0x200: 0 top, 1 middle, 2 bottom */
    uint8_t  reserved21[7];
    uint32_t cellValidFlags;       /* 28 */
} OrvoTableCellExtension;

#pragma pack(pop)

/* styleKind */
#define ORVO_KIND_NONE       0
#define ORVO_KIND_PARAGRAPH  1
#define ORVO_KIND_CHARACTER  2

/* Colour markers */
#define ORVO_TEXT_COLOR_UNSET         0x40000000u
#define ORVO_BACK_COLOR_UNSET         0x50000000u
#define ORVO_BACK_COLOR_UNSET_REDUCED 0x80000000u

/* paragraphFlags */
#define ORVO_PARA_ALIGN_SHIFT       14
#define ORVO_PARA_ALIGN_MASK        0xC000u
#define ORVO_ALIGN_LEFT             0
#define ORVO_ALIGN_RIGHT            1
#define ORVO_ALIGN_CENTER           2
#define ORVO_ALIGN_JUSTIFY          3
#define ORVO_PARA_KEEP_TOGETHER     0x0001u
#define ORVO_PARA_KEEP_WITH_NEXT    0x0008u
#define ORVO_PARA_BREAK_BEFORE      0x0010u
#define ORVO_PARA_WIDOWS_2          0x0020u
#define ORVO_PARA_WIDOWS_3          0x0040u
#define ORVO_PARA_WIDOWS_4          0x0080u

/* lineSpacing */
#define ORVO_LINE_SPACING_EXACT     0x8000u

/* borderFlags */
#define ORVO_BORDER_LEFT            0x01u
#define ORVO_BORDER_RIGHT           0x02u
#define ORVO_BORDER_TOP             0x04u
#define ORVO_BORDER_BOTTOM          0x08u
#define ORVO_BORDER_SIDES           0x0Fu
#define ORVO_BORDER_SINGLE          0x20u
#define ORVO_BORDER_DOUBLE          0x40u

/* listType */
#define ORVO_LIST_NONE              1
#define ORVO_LIST_BULLET            2
#define ORVO_LIST_DECIMAL           3
#define ORVO_LIST_LOWER_ALPHA       4
#define ORVO_LIST_UPPER_ALPHA       5
#define ORVO_LIST_UPPER_ROMAN       6
#define ORVO_LIST_LOWER_ROMAN       7

/* bulletChar */
#define ORVO_BULLET_DISC            0xB7
#define ORVO_BULLET_CIRCLE          0x6F
#define ORVO_BULLET_SQUARE          0x7F

/* charValidFlags */
#define ORVO_CHAR_FONT_NAME         0x001u
#define ORVO_CHAR_FONT_SIZE         0x002u
#define ORVO_CHAR_FONT_WEIGHT       0x004u
#define ORVO_CHAR_ITALIC            0x008u
#define ORVO_CHAR_UNDERLINE         0x010u
#define ORVO_CHAR_STRIKEOUT         0x020u
#define ORVO_CHAR_TEXT_COLOR        0x080u
#define ORVO_CHAR_BACK_COLOR        0x100u

/* paraValidFlags */
#define ORVO_PV_ALIGNMENT           0x000001u
#define ORVO_PV_LEFT_INDENT         0x000002u
#define ORVO_PV_RIGHT_INDENT        0x000004u
#define ORVO_PV_FIRST_LINE_INDENT   0x000008u
#define ORVO_PV_SPACE_BEFORE        0x000010u
#define ORVO_PV_SPACE_AFTER         0x000020u
#define ORVO_PV_LINE_SPACING        0x000040u
#define ORVO_PV_BORDER_FLAGS        0x000080u
#define ORVO_PV_BORDER_WIDTH        0x000100u
#define ORVO_PV_LIST_TYPE           0x000800u
#define ORVO_PV_LIST_LEVEL          0x001000u
#define ORVO_PV_LIST_WORD_D         0x008000u
#define ORVO_PV_BULLET_CHAR         0x010000u
#define ORVO_PV_LIST_WORD_E         0x020000u
#define ORVO_PV_LIST_BYTE_A         0x040000u
#define ORVO_PV_LIST_WORD_B         0x080000u
#define ORVO_PV_PARAGRAPH_FLAGS     0x100000u

/* AttributeKind */
#define ORVO_ATTR_DISPLAY              1
#define ORVO_ATTR_FONT_SIZE_RELATIVE   2
#define ORVO_ATTR_MARGIN_ALL           3
#define ORVO_ATTR_MARGIN_LEFT          4
#define ORVO_ATTR_MARGIN_TOP           5
#define ORVO_ATTR_MARGIN_RIGHT         6
#define ORVO_ATTR_MARGIN_BOTTOM        7
#define ORVO_ATTR_WHITE_SPACE          8
#define ORVO_ATTR_WIDTH                9
#define ORVO_ATTR_TEXT_INDENT_RELATIVE 12
#define ORVO_ATTR_POSITION             13
#define ORVO_ATTR_OFFSET_TOP           14
#define ORVO_ATTR_OFFSET_LEFT          15
#define ORVO_ATTR_OFFSET_RIGHT         16
#define ORVO_ATTR_OFFSET_BOTTOM        17
#define ORVO_ATTR_HEIGHT               18
#define ORVO_ATTR_FLOAT                19
#define ORVO_ATTR_PAGE_BREAK_AFTER     20
#define ORVO_ATTR_PAGE_BREAK_BEFORE    21

/* AttributeCode */
#define ORVO_CODE_TWIPS              4
#define ORVO_CODE_PERCENT            5
#define ORVO_CODE_INLINE             6
#define ORVO_CODE_BLOCK              7
#define ORVO_CODE_RUN_IN             8
#define ORVO_CODE_COMPACT            9
#define ORVO_CODE_MARKER            10
#define ORVO_CODE_TABLE             11
#define ORVO_CODE_INLINE_TABLE      12
#define ORVO_CODE_TABLE_ROW_GROUP   13
#define ORVO_CODE_TABLE_HEADER_GROUP 14
#define ORVO_CODE_TABLE_FOOTER_GROUP 15
#define ORVO_CODE_TABLE_ROW         16
#define ORVO_CODE_TABLE_COLUMN_GROUP 17
#define ORVO_CODE_TABLE_COLUMN      18
#define ORVO_CODE_TABLE_CELL        19
#define ORVO_CODE_TABLE_CAPTION     20
#define ORVO_CODE_NONE              21
#define ORVO_CODE_HIDDEN            22
#define ORVO_CODE_LIST_ITEM         23
#define ORVO_CODE_NORMAL            25
#define ORVO_CODE_PRE               26
#define ORVO_CODE_NOWRAP            27
#define ORVO_CODE_STATIC            28
#define ORVO_CODE_RELATIVE          29
#define ORVO_CODE_ABSOLUTE          30
#define ORVO_CODE_FIXED             31
#define ORVO_CODE_RIGHT             33
#define ORVO_CODE_LEFT              34
#define ORVO_CODE_ALWAYS            35
#define ORVO_CODE_AVOID             36
#define ORVO_CODE_AUTO              37

/* TableCellExtension cellValidFlags */
#define ORVO_CELL_BORDER_LEFT     0x001u
#define ORVO_CELL_BORDER_TOP      0x002u
#define ORVO_CELL_BORDER_RIGHT    0x004u
#define ORVO_CELL_BORDER_BOTTOM   0x008u
#define ORVO_CELL_PADDING_LEFT    0x010u
#define ORVO_CELL_PADDING_TOP     0x020u
#define ORVO_CELL_PADDING_RIGHT   0x040u
#define ORVO_CELL_PADDING_BOTTOM  0x080u
#define ORVO_CELL_BACK_COLOR      0x100u
#define ORVO_CELL_VERTICAL_ALIGN  0x200u

ORVO_STATIC_ASSERT(sizeof(OrvoStyleDataHeader) == 14, "StyleDataBlock header");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleDataHeader, firstExtraItemOffset) == 10, "firstExtraItemOffset");
ORVO_STATIC_ASSERT(sizeof(OrvoStyleTable) == 42, "StyleTable");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleTable, areaSize1) == 36, "areaSize1");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleTable, styleCount) == 40, "styleCount");
ORVO_STATIC_ASSERT(sizeof(OrvoStyleListHeader) == 16, "StyleListBlock header");
ORVO_STATIC_ASSERT(sizeof(OrvoStyleRecordHeader) == 274, "StyleRecord header");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, parentIndex) == 8, "parentIndex");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, fontSize) == 10, "fontSize");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, fontWeight) == 18, "fontWeight");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, strikeout) == 22, "strikeout");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, fontName) == 28, "fontName");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, fontNameWide) == 76, "fontNameWide");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, textColor) == 142, "textColor");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, backColor) == 146, "backColor");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, paragraphFlags) == 150, "paragraphFlags");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, lineSpacing) == 162, "lineSpacing");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, borderDistance) == 168, "borderDistance");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, listType) == 212, "listType");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, listByteA) == 216, "listByteA");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, listWordA) == 217, "listWordA");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, listWordD) == 223, "listWordD");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, bulletChar) == 225, "bulletChar");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, listWordE) == 226, "listWordE");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, nameSize) == 246, "nameSize");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, charValidFlags) == 248, "charValidFlags");
ORVO_STATIC_ASSERT(offsetof(OrvoStyleRecordHeader, paraValidFlags) == 252, "paraValidFlags");
ORVO_STATIC_ASSERT(sizeof(OrvoAttributeRecord) == 20, "AttributeRecord");
ORVO_STATIC_ASSERT(sizeof(OrvoMeasureRecord) == 24, "measure record");
ORVO_STATIC_ASSERT(sizeof(OrvoTableCellExtension) == 32, "TableCellExtension");
ORVO_STATIC_ASSERT(offsetof(OrvoTableCellExtension, cellBackColor) == 16, "cellBackColor");
ORVO_STATIC_ASSERT(offsetof(OrvoTableCellExtension, cellValidFlags) == 28, "cellValidFlags");

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ORVOCSS_RECORDS_H */
