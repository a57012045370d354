SELECT N'中文' + [a]]b] + "q""x" -- comment
/* block */ 0x1F 1.5e3 <> != !< >= ||