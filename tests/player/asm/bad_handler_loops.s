| A replay whose timer interrupt handler never returns: the init routine starts MFP timer A
| through the XBIOS Xbtimer call with a handler that branches to itself; play returns.
        .text
init:   bra.s   start
        .org    8
play:   rts
start:
        move.b  #0x40,(0xfffffa17).w    | vector base 0x40
        pea     handler(pc)
        move.w  #100,-(a7)              | data
        move.w  #1,-(a7)                | control: delay mode, prescaler 4
        move.w  #0,-(a7)                | timer A
        move.w  #31,-(a7)               | Xbtimer
        trap    #14
        lea     12(a7),a7
        move.b  #0x20,(0xfffffa07).w    | IERA: timer A
        move.b  #0x20,(0xfffffa13).w    | IMRA: timer A
        rts
handler:
        bra.s   handler
