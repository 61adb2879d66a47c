| Test tune for the STE DMA sound alone: init loops a 16-byte mono frame of +64 and -64 at
| 12.5 kHz; the play routine does nothing.
        .text
        bra.w   init            | 0: init
        rts                     | 4: exit
        nop
        bra.w   play            | 8: play

        .include "test_macros.inc"

init:   dma_address 0xffff8903, wave        | frame start
        dma_address 0xffff890f, wave_end    | frame end
        move.b  #0x81,0xffff8921            | mono, 12.5 kHz
        move.b  #3,0xffff8901               | play, loop
play:   rts

        .even
wave:   .byte   64,64,64,64,64,64,64,64,-64,-64,-64,-64,-64,-64,-64,-64
wave_end:
